/*
 * Checks the folder functions against real trees built in a TempDir: where the user's folders lie,
 * case-insensitive lookup, listing, copying, deleting, creating and resolving paths. The lookups
 * go through names remembered between calls, so their tests change the disk between two lookups
 * and also wait until a folder's names are known to be kept. The copy and delete tests share a
 * tree with links leading out of it and check that the outside stays unchanged. Several tests need
 * a file system that tells upper from lower case.
 */
#include "platform/system/FolderNameCache.h"
#include "platform/system/Folders.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using TestSupport::ReadFileBytes;
using TestSupport::ScopedEnv;
using TestSupport::TempDir;

TEST(Folders, UserFoldersFollowXdgAndAreCreated) {
    TempDir dir;
    std::string home = dir.Native() + "/home";
    ScopedEnv homeEnv("HOME", home);
    // Cleared so that the defaults below HOME apply, whatever the machine running the tests has
    // set. The settings file is therefore looked for in home/.config, where it is written next.
    ScopedEnv dataEnv("XDG_DATA_HOME", std::nullopt);
    ScopedEnv configEnv("XDG_CONFIG_HOME", std::nullopt);
    dir.Write("home/.config/user-dirs.dirs",
              "# written by xdg-user-dirs-update\n"
              "XDG_DOCUMENTS_DIR=\"$HOME/My Papers\"\n"
              "XDG_DESKTOP_DIR=\"$HOME/\"\n");

    EXPECT_EQ(Platform::AppDataFolder(), home + "/.local/share");
    EXPECT_EQ(Platform::DocumentsFolder(), home + "/My Papers");
    EXPECT_EQ(Platform::DesktopFolder(), home + "/Desktop");  // "$HOME/" means not configured
    for (const char* made : {"/.local/share", "/My Papers", "/Desktop"}) {
        EXPECT_TRUE(Platform::IsFolder(home + made)) << made;
    }

    // The trailing slash is dropped from the answer. These later objects are destroyed before
    // dataEnv, so the settings are undone in reverse order.
    ScopedEnv dataHome("XDG_DATA_HOME", dir.Native() + "/data/");
    EXPECT_EQ(Platform::AppDataFolder(), dir.Native() + "/data");
    ScopedEnv relativeDataHome("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(Platform::AppDataFolder(), home + "/.local/share");  // a relative setting is ignored
}

TEST(Folders, UserFoldersFallBackWhenNothingCanBeMade) {
    TempDir dir;
    dir.Write("file", "x");
    ScopedEnv homeEnv("HOME", dir.Native() + "/file");  // a file: nothing can be made below it
    ScopedEnv dataEnv("XDG_DATA_HOME", std::nullopt);
    ScopedEnv configEnv("XDG_CONFIG_HOME", std::nullopt);
    // The program's own folder stands in for the first two, but the desktop comes back empty, so
    // callers must be ready for an empty desktop path.
    EXPECT_EQ(Platform::AppDataFolder(), Platform::ExecutableFolder());
    EXPECT_EQ(Platform::DocumentsFolder(), Platform::ExecutableFolder());
    EXPECT_EQ(Platform::DesktopFolder(), "");
}

TEST(Folders, CaseInsensitiveLookupFindsLooseFiles) {
    TempDir dir;
    const std::string root = dir.Native();
    dir.Write("Data/Scenes/Room.XML", "room");
    // Two names that differ only in case, so a loose match alone cannot decide between them.
    dir.Write("Data/Fonts/File", "upper");
    dir.Write("Data/Fonts/file", "lower");
    dir.Write("Data/\xC3\x89t\xC3\xA9.txt", "accents");  // "Été.txt"

    struct Case {
        std::string asked, found;
    };
    // A doubled slash counts as one, and the answer carries the spelling on disk at each level.
    // Asked for "FILE", neither name matches exactly, and "File" wins because 'F' (0x46) sorts
    // before 'f' (0x66). The accented case needs folding beyond ASCII: C3 A9 must match C3 89. A
    // path with a missing level anywhere gives an empty string.
    const Case cases[] = {
        {root + "/data/scenes/room.xml", root + "/Data/Scenes/Room.XML"},
        {root + "/DATA//SCENES/Room.xml", root + "/Data/Scenes/Room.XML"},
        {root + "/Data/Scenes/Room.XML", root + "/Data/Scenes/Room.XML"},
        {root + "/data/fonts/file", root + "/Data/Fonts/file"},  // the exact name wins
        {root + "/data/fonts/FILE", root + "/Data/Fonts/File"},  // else the first in name order
        {root + "/data/\xC3\xA9T\xC3\x89.TXT", root + "/Data/\xC3\x89t\xC3\xA9.txt"},
        {root + "/data/scenes/missing.xml", ""},
        {root + "/nothing/room.xml", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::FindCaseInsensitive(c.asked), c.found) << c.asked;
        EXPECT_EQ(Platform::MatchCaseInsensitive(c.asked), c.found) << c.asked;
    }
}

// Names are kept between lookups; every change to a folder right after a lookup must still
// be seen by the next one.
TEST(Folders, CaseInsensitiveLookupSeesChangesMadeRightAfterIt) {
    TempDir dir;
    const std::string root = dir.Native();
    const std::string asked = root + "/data/notes.txt";
    dir.Write("Data/other.txt", "x");
    // This failed lookup reads Data while it lacks the name, so a stale memory of the folder would
    // make the first step below fail.
    EXPECT_EQ(Platform::MatchCaseInsensitive(asked), "");

    struct Step {
        const char* what;
        std::function<void()> change;
        std::string found;
    };
    // The steps build on one another and must stay in this order: each starts from the tree the
    // previous one left. The same path is asked throughout, and only the spelling on disk or the
    // file's presence changes.
    const Step steps[] = {
        {"added", [&] { dir.Write("Data/NOTES.TXT", "x"); }, root + "/Data/NOTES.TXT"},
        {"renamed", [&] { fs::rename(dir.Path() / "Data" / "NOTES.TXT", dir.Path() / "Data" / "Notes.txt"); },
         root + "/Data/Notes.txt"},
        {"folder renamed", [&] { fs::rename(dir.Path() / "Data", dir.Path() / "DATA"); }, root + "/DATA/Notes.txt"},
        {"removed", [&] { fs::remove(dir.Path() / "DATA" / "Notes.txt"); }, ""},
        {"folder replaced",
         [&] {
             // A new folder takes the old one's place under another spelling, so nothing
             // remembered about the removed folder may answer for it.
             fs::remove_all(dir.Path() / "DATA");
             dir.Write("dAtA/notes.TXT", "x");
         },
         root + "/dAtA/notes.TXT"},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(Platform::MatchCaseInsensitive(asked), step.found) << step.what;
        EXPECT_EQ(Platform::FindCaseInsensitive(asked), step.found) << step.what;
    }
}

// Waits until the folder's names are kept between lookups (they are not while its last
// change is younger than the file system clock's step); false after three seconds.
bool WaitUntilNamesAreKept(const std::string& folder, const std::string& probe) {
    // 600 attempts with 5 ms between them make the three seconds. The probe is looked up again on
    // each turn because a lookup is what reads the folder's names; sleeping alone would only let
    // the folder grow old enough.
    for (int attempt = 0; attempt < 600; ++attempt) {
        Platform::MatchCaseInsensitive(probe);
        if (Platform::FolderNameCache::Shared().Keeps(folder)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A folder whose names are kept answers for what lies below it: a path whose next level
// it lacks is missing, and one added there since is found.
TEST(Folders, CaseInsensitiveLookupBelowAKeptFolder) {
    TempDir dir;
    const std::string root = dir.Native();
    const std::string user = root + "/user";
    dir.Write("user/other.txt", "x");
    dir.Write("user/present/file.txt", "x");
    // Asserted, because without kept names the cases below would pass without testing what they
    // are for.
    ASSERT_TRUE(WaitUntilNamesAreKept(user, user + "/data/x"));

    struct Case {
        std::string asked, found;
    };
    // A missing level ends the search, however many levels follow. "data/../Other.txt" is not
    // found although other.txt exists: ".." does not cancel a level that is not there. A "." level
    // is passed through and stays in the answer as written.
    const Case before[] = {
        {user + "/data/scenes/common/leaves.srf", ""},
        {user + "/DATA", ""},
        {user + "/Present/missing/file.txt", ""},
        {user + "/PRESENT/FILE.TXT", user + "/present/file.txt"},
        {user + "/./present/File.txt", user + "/./present/file.txt"},
        {user + "/data/../Other.txt", ""},
    };
    for (const Case& c : before) EXPECT_EQ(Platform::MatchCaseInsensitive(c.asked), c.found) << c.asked;

    // Adds the very level that was just answered as missing from the kept names; the next lookup
    // must notice it.
    dir.Write("user/Data/Scenes/common/Leaves.srf", "x");
    EXPECT_EQ(Platform::MatchCaseInsensitive(user + "/data/scenes/common/leaves.srf"),
              user + "/Data/Scenes/common/Leaves.srf");
    // The kept folder itself disappears here, so its remembered names must not produce a path that
    // no longer exists.
    fs::remove_all(dir.Path() / "user");
    EXPECT_EQ(Platform::MatchCaseInsensitive(user + "/present/file.txt"), "");
}

TEST(Folders, PathKindFollowsLinksAndTellsPipesApart) {
    TempDir dir;
    const std::string root = dir.Native();
    dir.Write("sub/file.txt", "x");
    fs::create_symlink(dir.Path() / "sub" / "file.txt", dir.Path() / "to_file");
    fs::create_directory_symlink(dir.Path() / "sub", dir.Path() / "to_sub");
    fs::create_symlink(dir.Path() / "gone", dir.Path() / "dangling");
    ASSERT_EQ(::mkfifo((root + "/pipe").c_str(), 0600), 0);

    struct Case {
        std::string path;
        Platform::PathKind kind;
    };
    // The kind is that of a link's target, so a link to nothing is Missing. Names are taken
    // exactly as written: "SUB" does not find "sub". An empty path is Missing too.
    const Case cases[] = {
        {root + "/sub/file.txt", Platform::PathKind::File},    {root + "/to_file", Platform::PathKind::File},
        {root + "/sub", Platform::PathKind::Folder},           {root + "/to_sub", Platform::PathKind::Folder},
        {root + "/pipe", Platform::PathKind::Other},           {root + "/dangling", Platform::PathKind::Missing},
        {root + "/SUB/file.txt", Platform::PathKind::Missing}, {"", Platform::PathKind::Missing},
    };
    for (const Case& c : cases) EXPECT_EQ(Platform::GetPathKind(c.path), c.kind) << c.path;
    // A dangling link is there by name: the case-insensitive walk finds it as written.
    EXPECT_EQ(Platform::MatchCaseInsensitive(root + "/dangling"), root + "/dangling");
}

TEST(Folders, ListingIsSortedFilteredAndKeepsHiddenNames) {
    TempDir dir;
    const std::string root = dir.Native();
    for (const char* name : {"b.pak", "A.PAK", ".backup.pak", "sub/c.pak", "x.pak.bak", "readme.txt", "sub/d.txt"}) {
        dir.Write(name, "x");
    }
    fs::create_directory(dir.Path() / "empty");
    // The target is relative to sub, so the link leads back to the root. Following it would list
    // the same files again as sub/loop/b.pak and so on.
    fs::create_directory_symlink("..", dir.Path() / "sub" / "loop");  // must not be walked again

    // The order is by byte value, not alphabetical without case: '.' (0x2E), 'A' (0x41), 'b'
    // (0x62), 's', 'x'. The filter ignores case and matches inside the name as well as at its end,
    // which is why x.pak.bak is listed.
    const std::vector<std::string> expected = {root + "/.backup.pak", root + "/A.PAK", root + "/b.pak",
                                               root + "/sub/c.pak", root + "/x.pak.bak"};
    EXPECT_EQ(Platform::ListFiles(root, ".PAK", true), expected);
    // Without descending, only the five files directly in the root count; the two in sub and the
    // folders themselves do not.
    EXPECT_EQ(Platform::ListFiles(root, "", false).size(), 5u);
    EXPECT_EQ(Platform::ListFiles(root + "/sub", "*.*", false),
              std::vector<std::string>({root + "/sub/c.pak", root + "/sub/d.txt"}));
    EXPECT_EQ(Platform::ListSubfolders(root), std::vector<std::string>({root + "/empty", root + "/sub"}));
    EXPECT_TRUE(Platform::ListFiles(root + "/missing", "", true).empty());
}

// A folder whose entries take several readings of the system's listing comes out whole,
// sorted, and its names are found by a case-insensitive lookup too.
TEST(Folders, ListingAFolderTooBigForOneReading) {
    TempDir dir;
    const std::string root = dir.Native();
    std::vector<std::string> expected;
    // 700 names of 57 characters come to 39,900 bytes of names alone. Starting at 1000 keeps the
    // numbers four digits wide, up to 1699.
    for (int i = 0; i < 700; ++i) {
        const std::string name =
            "entry_with_a_rather_long_name_to_fill_the_buffer_" + std::to_string(1000 + i) + ".txt";
        dir.Write(name, "x");
        expected.push_back(root + "/" + name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Platform::ListFiles(root, "", false), expected);
    // The highest number was written last, so a lookup that stopped after part of the listing
    // could miss it.
    EXPECT_EQ(Platform::MatchCaseInsensitive(root + "/ENTRY_WITH_A_RATHER_LONG_NAME_TO_FILL_THE_BUFFER_1699.TXT"),
              root + "/entry_with_a_rather_long_name_to_fill_the_buffer_1699.txt");
}

TEST(Folders, CopyFileReplacesTheTargetWhole) {
    TempDir dir;
    auto source = dir.Write("new.txt", "new contents");
    auto target = dir.Write("out/old.txt", "old");
    EXPECT_TRUE(Platform::CopyFile(source.string(), target.string()));
    EXPECT_EQ(ReadFileBytes(target), "new contents");

    // A copy can fail at either end, for want of the source or of the target's folder. In the
    // first case the existing target must survive, so it may not be emptied before the source is
    // known to open.
    EXPECT_FALSE(Platform::CopyFile(dir.Native() + "/missing.txt", target.string()));
    EXPECT_FALSE(Platform::CopyFile(source.string(), dir.Native() + "/no-folder/x.txt"));
    EXPECT_EQ(ReadFileBytes(target), "new contents");
    EXPECT_EQ(Platform::ListFiles(dir.Native() + "/out", "", false).size(), 1u);  // no leftovers
}

// A folder with links to things outside it, and an outside folder that must stay as it is.
struct TreeWithLinks {
    // Must be declared first: members are initialised in order, and the two paths below are built
    // from it.
    TempDir dir;
    fs::path outside = dir.Path() / "outside";
    fs::path source = dir.Path() / "source";

    TreeWithLinks() {
        dir.Write("outside/keep.txt", "keep");
        dir.Write("source/a.txt", "a");
        dir.Write("source/Sub/B.txt", "b");
        fs::create_directory_symlink(outside, source / "linked-folder");
        fs::create_symlink(outside / "keep.txt", source / "linked-file");
    }
    void ExpectOutsideUntouched() const {
        // The exact list shows files added or removed outside, and the content check shows a write
        // through a link.
        EXPECT_EQ(Platform::ListFiles(outside.string(), "", true),
                  std::vector<std::string>{(outside / "keep.txt").string()});
        EXPECT_EQ(ReadFileBytes(outside / "keep.txt"), "keep");
    }
};

TEST(Folders, CopyFolderReadsThroughLinksButNeverWritesThroughThem) {
    TreeWithLinks tree;
    fs::path target = tree.dir.Path() / "target";
    // Lower-casing applies to folders and files alike, so Sub/B.txt arrives as sub/b.txt. What the
    // links point at is copied as real files and folders, not as new links.
    EXPECT_TRUE(Platform::CopyFolder(tree.source.string(), target.string(), Platform::CopiedNames::LowerCase));
    EXPECT_EQ(ReadFileBytes(target / "a.txt"), "a");
    EXPECT_EQ(ReadFileBytes(target / "sub" / "b.txt"), "b");
    EXPECT_EQ(ReadFileBytes(target / "linked-folder" / "keep.txt"), "keep");
    EXPECT_FALSE(fs::is_symlink(target / "linked-folder"));
    EXPECT_FALSE(fs::is_symlink(target / "linked-file"));

    // A target whose subfolder is a link to the outside: nothing is written there.
    fs::path second = tree.dir.Path() / "second";
    fs::create_directory(second);
    fs::create_directory_symlink(tree.outside, second / "Sub");
    fs::create_symlink(tree.outside / "keep.txt", second / "a.txt");
    // The link in place of Sub makes the whole call report failure, yet a.txt is still copied. A
    // false result therefore does not mean that the target is unchanged.
    EXPECT_FALSE(Platform::CopyFolder(tree.source.string(), second.string()));
    EXPECT_EQ(ReadFileBytes(second / "a.txt"), "a");  // the link was replaced, not written through
    EXPECT_FALSE(fs::is_symlink(second / "a.txt"));
    tree.ExpectOutsideUntouched();

    // Copying a folder into a folder inside itself ends.
    EXPECT_TRUE(Platform::CopyFolder(tree.source.string(), (tree.source / "Sub" / "copy").string()));
    // The copy holds what Sub contained before, but not the "copy" folder being filled, which
    // would otherwise nest inside itself without end.
    EXPECT_TRUE(fs::exists(tree.source / "Sub" / "copy" / "Sub" / "B.txt"));
    EXPECT_FALSE(fs::exists(tree.source / "Sub" / "copy" / "Sub" / "copy"));
}

TEST(Folders, DeleteRemovesLinksButNeverWhatTheyPointAt) {
    TreeWithLinks tree;
    // A trailing slash normally makes the system resolve a link to the folder behind it. Here the
    // link itself must go, so the slash may not change what is deleted.
    EXPECT_TRUE(Platform::DeleteFileOrFolder((tree.source / "linked-folder").string() + "/"));
    // linked-file is still inside, so the recursive delete meets a link on its way.
    EXPECT_TRUE(Platform::DeleteFileOrFolder(tree.source.string()));
    EXPECT_FALSE(fs::exists(tree.source));
    tree.ExpectOutsideUntouched();

    EXPECT_TRUE(Platform::DeleteFileOrFolder((tree.outside / "keep.txt").string()));
    EXPECT_FALSE(Platform::DeleteFileOrFolder((tree.outside / "keep.txt").string()));  // already gone
    // Paths that name no entry of their own are refused: "outside/.." would otherwise remove the
    // whole temporary folder.
    for (const std::string& refused :
         {std::string(), std::string("/"), tree.outside.string() + "/.", tree.outside.string() + "/.."}) {
        EXPECT_FALSE(Platform::DeleteFileOrFolder(refused)) << refused;
    }
    EXPECT_TRUE(fs::exists(tree.outside));
}

TEST(Folders, CreateFolderPathMakesEveryLevel) {
    TempDir dir;
    std::string deep = dir.Native() + "/a/b/c";
    // CreateFolder makes one level only and fails here because a/b is missing. It also fails on a
    // folder that exists, whereas CreateFolderPath counts that as success.
    EXPECT_FALSE(Platform::CreateFolder(deep));
    EXPECT_TRUE(Platform::CreateFolderPath(deep));
    EXPECT_TRUE(Platform::IsFolder(deep));
    EXPECT_FALSE(Platform::CreateFolder(deep));  // exists already
    EXPECT_TRUE(Platform::CreateFolderPath(deep));
    dir.Write("a/file", "x");
    // A plain file in the middle of the path is an error; it is not replaced by a folder.
    EXPECT_FALSE(Platform::CreateFolderPath(dir.Native() + "/a/file/d"));
    EXPECT_TRUE(Platform::IsFile(dir.Native() + "/a/file"));
    EXPECT_FALSE(Platform::IsFile(deep));
}

// A folder holds a path only at a whole name: "/a/bc" is not in "/a/b".
TEST(Folders, AResolvedPathIsWithinAFolderOnlyBelowAWholeName) {
    struct Case {
        const char* path;
        const char* folder;
        bool within;
    };
    // A folder is within itself, "/" holds any absolute path although it already ends in a slash,
    // and an empty folder holds nothing.
    const Case cases[] = {
        {"/a/b/c", "/a/b", true}, {"/a/b", "/a/b", true}, {"/a/bc", "/a/b", false},
        {"/a", "/a/b", false},    {"/x", "/", true},      {"/a/b", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Platform::IsWithinFolder(c.path, c.folder), c.within) << c.path;

    TempDir dir;
    dir.Write("real/file.txt", "x");
    fs::create_directory_symlink(dir.Path() / "real", dir.Path() / "link");
    // Resolved first, because the temporary folder may itself lie behind a link; comparing with
    // the unresolved path could then fail.
    const std::string real = Platform::ResolvedPath(dir.Native() + "/real");
    // ".." is taken from the link's target, real, whose parent also holds link, so the path still
    // arrives at real/file.txt.
    EXPECT_EQ(Platform::ResolvedPath(dir.Native() + "/link/../link/file.txt"), real + "/file.txt");
    EXPECT_EQ(Platform::ResolvedPath(dir.Native() + "/link/missing.txt"), "");
    EXPECT_EQ(Platform::ResolvedPath(""), "");
}

TEST(Folders, ReplaceFileMovesASaveIntoPlace) {
    TempDir dir;
    auto temp = dir.Write("profile.tmp", "new");
    auto target = dir.Write("profile.upf", "old");
    EXPECT_TRUE(Platform::ReplaceFile(temp.string(), target.string()));
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_FALSE(fs::exists(temp));
    // The first call moved the source away, so the second has nothing to move and must leave the
    // target as it is.
    EXPECT_FALSE(Platform::ReplaceFile(temp.string(), target.string()));
    EXPECT_EQ(ReadFileBytes(target), "new");
}

}  // namespace
