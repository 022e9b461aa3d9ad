/*
 * Lays out an install folder and a per-user folder in a temporary directory, filled with loose
 * files, packs and symbolic links, then mounts them and checks what a data path yields. The tests
 * prepare the folders first and call Mount afterwards, which installs the process-wide file
 * manager that the static helpers read through. Those helpers turn a file error into the text
 * "<not found>", so tables of paths and expected contents can drive the checks. Refused paths are
 * recognised by the error lines left in the process-wide message manager.
 */
#include "engine/core/FileManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "authoring/PackWriter.h"
#include "engine/core/FileError.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "tests/engine/core/FileTestHelpers.h"
#include "tests/support/TempDir.h"

namespace {

using FileTestHelpers::Engine;

using CorvaneEngine::FileError;
using CorvaneEngine::FileManager;
using CorvaneEngine::MessageManager;

using Files = std::initializer_list<std::pair<const char*, const char*>>;

// The folder "base" plays the install and "user" the per-user folder. Managers and executable path
// are process-wide, so the fixture sets them up for each test and undoes them afterwards;
// otherwise one test would see the packs of another.
class FileManagerTest : public ::testing::Test {
protected:
    // The message manager has to exist before Mount, because the file manager logs as it starts.
    // The executable is a real file so that a pack can be appended to it.
    void SetUp() override {
        MessageManager::Instance(new MessageManager(u"test", u"", false, false, u""));
        executable_ = dir_.Write("base/game", "EXECUTABLE");
        FileManager::SetExecutablePath(Engine(executable_));
    }
    void TearDown() override {
        // The file manager goes first, while the message manager it logs to is still there.
        FileManager::Reset();
        FileManager::SetExecutablePath(u"");
        MessageManager::Reset();
    }

    void WritePack(const std::string& relative, Files files) { dir_.Write(relative, Writer(files).Build()); }
    // Leaves the original bytes of the executable in front and puts the pack behind them. Call it
    // before Mount, since the manager finds its packs while mounting.
    void AppendPack(Files files) { Writer(files).AppendTo(executable_); }

    FileManager& Mount() {
        FileManager::Instance(new FileManager(Engine(dir_.Path() / "base"), Engine(dir_.Path() / "user"), true));
        return *FileManager::Instance();
    }

    static std::string Contents(std::string_view path) {
        try {
            // The limit of 1 << 20 bytes is far above the size of the files used here, so the
            // contents are held in memory and GetData() can be turned into a string.
            std::unique_ptr<CorvaneEngine::FileBinary> file = FileManager::Instance()->OpenRead(path, 1 << 20);
            return std::string(reinterpret_cast<const char*>(file->GetData()), file->GetSize());
        } catch (const FileError&) {
            return "<not found>";
        }
    }

    // What reading each data path gives, and whether the manager says it exists.
    struct Found {
        const char* path;
        const char* contents;
        bool exists;
    };
    // Contents() reads through the singleton while FileExists() is asked of the argument, so pass
    // the manager that Mount() returned; with another one the two answers would not belong
    // together.
    static void ExpectFound(const FileManager& files, const std::vector<Found>& cases) {
        for (const Found& c : cases) {
            EXPECT_EQ(Contents(c.path), c.contents) << c.path;
            EXPECT_EQ(files.FileExists(c.path), c.exists) << c.path;
        }
    }

    // Whether the log holds the refusal of the data path as leading out of the install folder.
    static bool RefusalLogged(std::string_view path) {
        // The message quotes the path as the caller spelled it, so letter case and separators must
        // match. The text is searched for within the line, which may hold more around it.
        const std::u16string refusal =
            u"The path '" + CorvaneEngine::ToWideString(path) + u"' leads out of the install folder";
        const auto& messages = MessageManager::Instance()->GetMessages();
        return std::any_of(messages.begin(), messages.end(), [&](const auto& message) {
            return message.kind == MessageManager::kError && message.text.find(refusal) != std::u16string::npos;
        });
    }

    // A path and what reading it gives; "<not found>" for a refused one, which does not exist
    // either and whose refusal is logged.
    struct ReadCase {
        const char* path;
        const char* contents;
    };
    // Suits paths that are either readable or refused. A file that is merely missing would also
    // read as "<not found>", but it would then be expected to have a refusal in the log; use
    // ExpectFound for that case.
    static void ExpectReadsAndRefusals(FileManager& files, std::initializer_list<ReadCase> cases) {
        for (const ReadCase& c : cases) {
            SCOPED_TRACE(c.path);
            // Without this, a refusal logged for an earlier case could satisfy a later one.
            MessageManager::Instance()->ClearMessageList();
            const bool refused = std::string(c.contents) == "<not found>";
            EXPECT_EQ(Contents(c.path), c.contents);
            EXPECT_EQ(files.FileExists(c.path), !refused);
            // Checked after both calls, so a refusal logged by either the read or the existence
            // test counts.
            EXPECT_EQ(RefusalLogged(c.path), refused);
        }
    }

    static Authoring::PackWriter Writer(Files files) {
        Authoring::PackWriter writer;
        for (const auto& [path, bytes] : files) writer.AddFile(path, bytes);
        return writer;
    }

    TestSupport::TempDir dir_;
    std::filesystem::path executable_;
};

TEST_F(FileManagerTest, MountsTheAppendedPackFirstThenEveryPakFileUnderItsFolderPrefix) {
    // The same data path is put into pack0 below with other contents, which shows that the
    // appended pack is searched first.
    AppendPack({{"scenes\\a.xml", "from the executable"}});
    WritePack("base/data/pack0.pak", {{"scenes\\a.xml", "from pack0"}, {"only\\pak.txt", "pack0 only"}});
    // The name is accepted although ".PAK" is in capitals and not at its end. The folder "Extra"
    // becomes the lower-case prefix "extra".
    WritePack("base/Extra/More.PAK.bak", {{"x.txt", "from the backup"}});
    WritePack("base/top.pak", {{"t.txt", "from the top"}});
    WritePack("base/.hidden/h.pak", {{"h.txt", "hidden"}});
    WritePack("base/data/broken.pak", {{"b.txt", "broken"}});
    // Overwrites the valid pack just written. The damaged file must be passed over without
    // stopping the mount or taking a place in the pack list.
    dir_.Write("base/data/broken.pak", "not a pack at all, but long enough");
    FileManager& files = Mount();
    EXPECT_EQ(MessageManager::Instance()->GetMessages().front().text, u"Initialization of File Manager...");

    std::vector<std::string> prefixes;
    for (size_t i = 0; i < files.GetPackCount(); ++i) prefixes.push_back(files.GetPackPrefix(i));
    // The appended pack, then the listing in name order ("Extra" sorts before "data").
    EXPECT_EQ(prefixes, (std::vector<std::string>{"data\\", "extra\\", "data\\", "\\"}));
    struct Case {
        const char* path;
        const char* contents;
    };
    // A data path is matched by its pack's prefix, and the rest is looked up inside:
    // "data\only\pak.txt" becomes "only\pak.txt". A pack directly in the install folder has a lone
    // backslash as prefix, so its file answers to the path with a leading backslash and not to
    // plain "t.txt".
    for (const Case& c : std::vector<Case>{{"data\\scenes\\a.xml", "from the executable"},
                                           {"data\\only\\pak.txt", "pack0 only"},
                                           {"extra\\x.txt", "from the backup"},
                                           {"\\t.txt", "from the top"},
                                           {"t.txt", "<not found>"},
                                           {".hidden\\h.txt", "<not found>"}}) {
        EXPECT_EQ(Contents(c.path), c.contents) << c.path;
    }
}

TEST_F(FileManagerTest, LooseFilesWinOverPacksAndTheUserFolderComesAfterThem) {
    WritePack("base/data/pack0.pak", {{"scenes\\loose.xml", "packed"}, {"scenes\\a.xml", "packed a"}});
    dir_.Write("base/data/scenes/loose.xml", "loose");
    dir_.Write("base/data/both.txt", "loose both");
    dir_.Write("user/data/both.txt", "user both");
    dir_.Write("user/data/scenes/a.xml", "user a");
    dir_.Write("user/data/user_only.txt", "user only");
    // The results form no single ranking. An install file beats a packed one, a packed one beats
    // the per-user copy, and yet the per-user copy beats the install file. Which one wins depends
    // on the places that hold the path, so check each pair when changing the lookup order.
    ExpectFound(Mount(), {{"data\\scenes\\loose.xml", "loose", true},
                          {"data\\both.txt", "user both", true},
                          {"data\\scenes\\a.xml", "packed a", true},
                          {"data\\user_only.txt", "user only", true},
                          {"data\\nowhere.txt", "<not found>", false}});
}

TEST_F(FileManagerTest, LooseFilesAreFoundInAnyLetterCaseAndAFolderIsNoFile) {
    dir_.Write("base/Data/Scenes/Room.XML", "room");
    dir_.Write("user/DATA/Saves/Note.txt", "note");
    // Folders that bear file names: the first must not be reported as a file, and the second, in
    // the per-user folder, must not hide the real Room.XML of the install.
    std::filesystem::create_directories(dir_.Path() / "base" / "Data" / "Folder.xml");
    std::filesystem::create_directories(dir_.Path() / "user" / "DATA" / "Scenes" / "room.xml");
    ExpectFound(Mount(), {{"data\\scenes\\room.xml", "room", true},
                          {"DATA\\SCENES\\ROOM.XML", "room", true},
                          {"data\\saves\\note.txt", "note", true},
                          {"data\\folder.xml", "<not found>", false},
                          {"data\\scenes\\gone.xml", "<not found>", false},
                          {"data\\nothing\\gone.xml", "<not found>", false}});
}

TEST_F(FileManagerTest, PackLookupsAreCaseSensitiveAndSkipDoubledSeparators) {
    WritePack("base/data/pack0.pak", {{"scenes\\a.xml", "a"}});
    FileManager& files = Mount();
    EXPECT_EQ(Contents("data\\scenes\\a.xml"), "a");
    EXPECT_EQ(Contents("data\\scenes//a.xml"), "a");
    // The case rule holds for the path inside the pack and, in the next check, for the prefix too.
    // Loose files are matched without regard to case, so a path can work loose and fail once
    // packed.
    EXPECT_EQ(Contents("data\\Scenes\\a.xml"), "<not found>");
    EXPECT_EQ(Contents("Data\\scenes\\a.xml"), "<not found>");
    EXPECT_TRUE(files.ExistsInPacks("data\\scenes\\a.xml"));
    EXPECT_FALSE(files.ExistsInPacks("data\\Scenes\\a.xml"));
    // The message gives the full install path and keeps the caller's letter case.
    std::u16string expected = Engine(dir_.Path() / "base") + u"\\data\\Scenes\\a.xml";
    try {
        files.OpenRead("data\\Scenes\\a.xml", 0);
        // Reached only if nothing was thrown; without it the test would pass when the file opens.
        ADD_FAILURE() << "opened";
    } catch (const FileError& error) {
        EXPECT_EQ(error.GetMessage(), u"Failed to open '" + expected + u"' file");
    }
}

TEST_F(FileManagerTest, AnAppendedPackWithABrokenTrailerIsSkipped) {
    // The literal is split because a hex escape takes in every hex digit that follows, so the "A"
    // would become part of "\x7f". The explicit length of 7 covers four bytes and three letters.
    // Read low byte first, the four bytes give 2147483647, far beyond the 10 bytes of the finished
    // file.
    std::string trailer(
        "\xff\xff\xff\x7f"
        "APC",
        7);
    // Replaces the executable from SetUp at the same path, so the manager still looks there.
    dir_.Write("base/game", "EXE" + trailer);
    WritePack("base/data/pack0.pak", {{"a.txt", "a"}});
    FileManager& files = Mount();
    EXPECT_EQ(files.GetPackCount(), 1u);
    EXPECT_EQ(Contents("data\\a.txt"), "a");
}

TEST_F(FileManagerTest, MakesFullPathsAndWritesIntoNewFolders) {
    FileManager& files = Mount();
    std::u16string base = Engine(dir_.Path() / "base");
    std::u16string user = Engine(dir_.Path() / "user");
    // A drive letter, a double backslash or a single leading backslash marks a path as full, and
    // it comes back unchanged. Anything else is put behind the install folder, and an empty path
    // gives that folder with a closing separator.
    EXPECT_EQ(files.GetFullPath(u"C:\\x"), u"C:\\x");
    EXPECT_EQ(files.GetFullPath(u"\\\\server\\x"), u"\\\\server\\x");
    EXPECT_EQ(files.GetFullPath(u"\\home\\x"), u"\\home\\x");
    EXPECT_EQ(files.GetFullPath(u"data\\x"), base + u"\\data\\x");
    EXPECT_EQ(files.GetFullPath(u""), base + u"\\");
    EXPECT_EQ(files.GetSecondFolderPath(u"p\\q"), user + u"\\p\\q");
    {
        // None of the folders below "user" exist yet, nor does "user" itself; opening for writing
        // creates them. The block closes the file before its bytes are read back.
        auto file = files.Open(true, user + u"\\profiles\\p1\\x.bin", 0);
        file->Write("saved", 1, 5);
    }
    EXPECT_EQ(TestSupport::ReadFileBytes(dir_.Path() / "user/profiles/p1/x.bin"), "saved");
    auto reread = files.Open(false, user + u"\\profiles\\p1\\x.bin", 1 << 20);
    EXPECT_EQ(reread->GetSize(), 5u);
}

TEST_F(FileManagerTest, ListsFontsAndConceptDocumentsFromDiskAndPacks) {
    WritePack("base/data/pack0.pak", {{"fonts\\tahoma\\f.fnt", "f"}, {"fonts\\arial\\f.fnt", "f"}});
    WritePack("base/extras/extras.pak", {{"concept_doc\\b.doc", "b"}, {"concept_doc\\c.txt", "c"}});
    // This font is also in the pack as "arial". Names are lowered before they are compared, so the
    // list holds it once.
    dir_.Write("base/data/fonts/Arial/f.fnt", "f");
    dir_.Write("base/data/fonts/Verdana/f.fnt", "f");
    dir_.Write("base/data/fonts/.cache/f", "f");
    dir_.Write("base/extras/concept_doc/Intro.DOC", "i");
    dir_.Write("base/extras/concept_doc/notes.txt", "n");
    FileManager& files = Mount();
    std::vector<std::string> fonts;
    files.ListFonts(fonts);
    // Disk and pack entries come out as one sorted list, with the hidden ".cache" folder left out.
    EXPECT_EQ(fonts, (std::vector<std::string>{"data\\fonts\\arial", "data\\fonts\\tahoma", "data\\fonts\\verdana"}));
    std::vector<std::string> documents;
    files.ListConceptDocuments(documents);
    // The extension is matched in any letter case, so "Intro.DOC" is listed, in lower case, while
    // both .txt files are left out.
    EXPECT_EQ(documents, (std::vector<std::string>{"extras\\concept_doc\\b.doc", "extras\\concept_doc\\intro.doc"}));
}

// Data paths name files inside the install folder: one that climbs out of it through "..",
// or an absolute one anywhere but in the install or the per-user folder, is refused with a
// line in the log, even where a file lies at its end; ".." that stays inside is followed.
TEST_F(FileManagerTest, PathsThatLeadOutOfTheInstallFolderAreRefused) {
    dir_.Write("secret.txt", "outside");
    // Its full path starts with the same letters as the install folder "base". A comparison of
    // bare prefixes would take it for a file inside, so the check has to respect the separator
    // after the folder name.
    dir_.Write("baseline.txt", "beside");
    dir_.Write("base/data/inside.txt", "inside");
    dir_.Write("base/data/scenes/here.txt", "here");
    dir_.Write("user/data/mine.txt", "mine");
    WritePack("base/data/pack0.pak", {{"scenes\\p.xml", "packed"}});
    FileManager& files = Mount();
    const std::string root = CorvaneEngine::ToNarrowString(Engine(dir_.Path()));
    struct Case {
        std::string path;
        const char* contents;
    };
    // The secret file really exists where the climbing paths end, so a failed read there is owed
    // to the refusal. The count of ".." matters: "data\..\..\secret.txt" goes from data to base
    // and then out, while "data\..\data\inside.txt" goes no higher than base.
    const Case cases[] = {
        {"..\\secret.txt", "<not found>"},
        {"data\\..\\..\\secret.txt", "<not found>"},
        {"data/scenes/../../../secret.txt", "<not found>"},
        {".\\..\\secret.txt", "<not found>"},
        {root + "\\secret.txt", "<not found>"},
        {root + "\\baseline.txt", "<not found>"},
        {root + "\\base\\..\\secret.txt", "<not found>"},
        {root + "\\user\\data\\..\\..\\secret.txt", "<not found>"},
        {"c:\\secret.txt", "<not found>"},
        {"data\\..\\data\\inside.txt", "inside"},
        {"data\\scenes\\..\\inside.txt", "inside"},
        {"data\\scenes\\p.xml", "packed"},
        {root + "\\base\\data\\inside.txt", "inside"},
        {root + "\\user\\data\\mine.txt", "mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        MessageManager::Instance()->ClearMessageList();
        const bool refused = std::string(c.contents) == "<not found>";
        EXPECT_EQ(Contents(c.path), c.contents);
        EXPECT_EQ(files.FileExists(c.path), !refused);
        if (refused) {
            // The file class refuses the path by itself as well, so opening it without the manager
            // is no way round the rule.
            EXPECT_THROW(CorvaneEngine::FileBinary(c.path, 0), FileError);
        }
        const auto& messages = MessageManager::Instance()->GetMessages();
        // Looks for a refusal of any path, which is enough because the log was cleared for this
        // case.
        const bool logged = std::any_of(messages.begin(), messages.end(), [](const auto& message) {
            return message.kind == MessageManager::kError &&
                   message.text.find(u"leads out of the install folder") != std::u16string::npos;
        });
        EXPECT_EQ(logged, refused);
    }
}

// A symbolic link in the install or the per-user folder is followed only while it stays in
// one of them: a data path whose file leads elsewhere is refused with a line in the log, also
// when it is found without regard to case. Links to the folders themselves are followed
// before the check, so a per-user folder that is itself a link is read as usual.
TEST_F(FileManagerTest, SymbolicLinksThatLeadOutOfTheInstallFolderAreRefused) {
    namespace fs = std::filesystem;
    const fs::path root = dir_.Path();
    dir_.Write("secret.txt", "outside");
    dir_.Write("outside/evil.lua", "evil");
    dir_.Write("base/data/inside.txt", "inside");
    dir_.Write("userdata/data/mine.txt", "mine");
    // The per-user folder handed to the manager is itself a link here, to "userdata". The files
    // below must still count as lying in the per-user folder.
    fs::create_directory_symlink(root / "userdata", root / "user");
    fs::create_symlink(root / "base/data/inside.txt", root / "base/data/alias.txt");
    fs::create_symlink(root / "secret.txt", root / "base/data/secret.txt");
    // A relative target is resolved from the folder of the link: two steps up from base/data is
    // the temporary root, where secret.txt lies.
    fs::create_symlink("../../secret.txt", root / "base/data/up.txt");
    fs::create_directory_symlink(root / "outside", root / "base/data/Scripts");
    // Leads from the per-user folder into the install, which is allowed since the target lies in
    // one of the two.
    fs::create_symlink(root / "base/data/inside.txt", root / "userdata/data/shared.txt");
    fs::create_symlink(root / "secret.txt", root / "userdata/data/theirs.txt");
    // A file that would be refused when read does not exist either.
    ExpectReadsAndRefusals(Mount(), {
                                        {"data\\secret.txt", "<not found>"},
                                        {"data\\SECRET.TXT", "<not found>"},
                                        {"data\\up.txt", "<not found>"},
                                        {"data\\Scripts\\evil.lua", "<not found>"},
                                        {"data\\scripts\\evil.lua", "<not found>"},
                                        {"data\\theirs.txt", "<not found>"},
                                        {"data\\inside.txt", "inside"},
                                        {"data\\alias.txt", "inside"},
                                        {"data\\ALIAS.txt", "inside"},
                                        {"data\\mine.txt", "mine"},
                                        {"data\\shared.txt", "inside"},
                                    });
    // The refused attempts must also leave the target of the links unchanged.
    EXPECT_EQ(TestSupport::ReadFileBytes(root / "secret.txt"), "outside");
}

// An install may keep its "data" folder, or a folder that holds a pack, on another disk
// behind a link: the loose files there are read as the install's own. A link inside them
// that leads anywhere else is still refused, and so is a linked folder that is neither.
TEST_F(FileManagerTest, ALinkedDataFolderAndALinkedPackFolderBelongToTheInstall) {
    namespace fs = std::filesystem;
    const fs::path root = dir_.Path();
    dir_.Write("secret.txt", "outside");
    dir_.Write("elsewhere/evil.lua", "evil");
    dir_.Write("store/data/levels/levels.xml", "levels");
    WritePack("store/data/pack0.pak", {{"scenes\\p.xml", "packed"}});
    dir_.Write("store/extras/wallpapers/w.jpg", "wallpaper");
    WritePack("store/extras/extras.pak", {{"music\\m.ogg", "music"}});
    dir_.Write("store/logos/logo.png", "logo");
    // All three folders are linked in the same way. "data" is accepted for its name and "extras"
    // for the pack in it, while "logos" has neither and its file is refused.
    for (const char* folder : {"data", "extras", "logos"}) {
        fs::create_directory_symlink(root / "store" / folder, root / "base" / folder);
    }
    // These links lie inside the linked data folder, so a path crosses two links. Accepting the
    // first must not extend to wherever the second leads.
    fs::create_symlink(root / "secret.txt", root / "store/data/secret.txt");
    fs::create_directory_symlink(root / "elsewhere", root / "store/data/scripts");
    FileManager& files = Mount();
    // Both packs must be found through the links; the checks on packed files below mean nothing
    // otherwise, so the test stops here on a mismatch.
    ASSERT_EQ(files.GetPackCount(), 2u);
    ExpectReadsAndRefusals(files, {
                                      {"data\\levels\\levels.xml", "levels"},
                                      {"data\\LEVELS\\Levels.XML", "levels"},
                                      {"data\\scenes\\p.xml", "packed"},
                                      {"extras\\wallpapers\\w.jpg", "wallpaper"},
                                      {"extras\\music\\m.ogg", "music"},
                                      {"data\\secret.txt", "<not found>"},
                                      {"data\\scripts\\evil.lua", "<not found>"},
                                      {"logos\\logo.png", "<not found>"},
                                  });
}

// A file served from a pack is named by its data path, so that every message about it
// (a read past its end, a format error) says which file it is.
TEST_F(FileManagerTest, AFileFromAPackCarriesItsDataPathAsName) {
    WritePack("base/data/pack0.pak", {{"scenes\\p.xml", "packed"}});
    FileManager& files = Mount();
    std::unique_ptr<CorvaneEngine::FileBinary> file = files.OpenRead("data\\scenes\\p.xml", 0);
    EXPECT_EQ(file->GetName(), u"data\\scenes\\p.xml");
    char bytes[16];
    try {
        // Asks for 16 bytes of a file that holds 6. The read throws instead of returning a short
        // count, and the message names the data path, as there is no file of its own on disk.
        file->Read(bytes, 1, sizeof bytes);
        ADD_FAILURE() << "read past the end";
    } catch (const FileError& error) {
        EXPECT_EQ(error.GetMessage(), u"Failed to read 16 bytes from 'data\\scenes\\p.xml' file");
    }
}

}  // namespace
