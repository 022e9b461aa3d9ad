// Saves held by a group take their place together at its commit, or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/core/FileError.h"
#include "engine/core/SafeSave.h"
#include "engine/core/SaveGroup.h"
#include "tests/engine/core/FileTestHelpers.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using CorvaneEngine::SaveBytes;
using CorvaneEngine::SaveGroup;
using FileTestHelpers::Engine;

// Every file under the folder by its path there, with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
    // Only regular files get an entry, so an empty folder leaves no trace in the map. The keys
    // keep the platform's own separator, and the expected maps below spell it as a slash.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = TestSupport::ReadFileBytes(entry.path());
        }
    }
    return files;
}

// Each test starts with two old files in the game folder, one of them in a subfolder, so that the
// group has to handle nested paths as well.
class SaveGroupTest : public ::testing::Test {
protected:
    SaveGroupTest() {
        dir_.Write("game/a.sav", "old a");
        dir_.Write("game/deep/b.sav", "old b");
    }

    // Saves go through the engine's UTF-16 path with backslashes, while the checks read the same
    // files through dir_.Path().
    std::u16string Game(const std::u16string& name) const { return Engine(dir_.Path()) + u"\\game\\" + name; }

    TestSupport::TempDir dir_;
    // Mirrors the two files written by the constructor, with paths relative to the game folder;
    // change both together.
    const std::map<std::string, std::string> old_ = {{"a.sav", "old a"}, {"deep/b.sav", "old b"}};
};

TEST_F(SaveGroupTest, HeldSavesTakeTheirPlaceTogetherAtTheCommit) {
    SaveGroup group(Engine(dir_.Path()) + u"\\game");
    SaveBytes(Game(u"a.sav"), "new a");
    SaveBytes(Game(u"deep\\b.sav"), "first b");
    // The second save to a name replaces the first one's held bytes, so "first b" must not show up
    // before or after the commit.
    SaveBytes(Game(u"deep\\b.sav"), "new b");
    // No old c.sav exists, so here the commit has to add a file and not just replace one.
    SaveBytes(Game(u"deep\\c.sav"), "new c");
    // This path lies beside the group's folder, so the save takes its place at once, without
    // waiting for the commit.
    SaveBytes(Engine(dir_.Path()) + u"\\elsewhere.sav", "not held");
    EXPECT_EQ(TestSupport::ReadFileBytes(dir_.Path() / "elsewhere.sav"), "not held");
    // Until the commit only the temporaries are there.
    EXPECT_EQ(FilesUnder(dir_.Path() / "game"), (std::map<std::string, std::string>{{"a.sav", "old a"},
                                                                                    {"a.sav.tmp", "new a"},
                                                                                    {"deep/b.sav", "old b"},
                                                                                    {"deep/b.sav.tmp", "new b"},
                                                                                    {"deep/c.sav.tmp", "new c"}}));
    EXPECT_TRUE(group.Commit());
    EXPECT_EQ(
        FilesUnder(dir_.Path() / "game"),
        (std::map<std::string, std::string>{{"a.sav", "new a"}, {"deep/b.sav", "new b"}, {"deep/c.sav", "new c"}}));
    // A committed group holds nothing more.
    SaveBytes(Game(u"a.sav"), "after");
    EXPECT_EQ(TestSupport::ReadFileBytes(dir_.Path() / "game" / "a.sav"), "after");
}

TEST_F(SaveGroupTest, OneFailedSaveOrNoCommitLeavesEveryFileAsItWas) {
    // The commit flag also serves as the expected HasFailed() value: in both cases that reach a
    // commit, a save has failed before it.
    const struct {
        const char* what;
        bool commit;
        bool folderInTheWay;
    } cases[] = {
        {"a folder in the place of a file", true, true},
        {"a writer that fails", true, false},
        {"no commit", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder with the target's name keeps the save of d.sav from taking its place.
        if (c.folderInTheWay) fs::create_directories(dir_.Path() / "game" / "deep" / "d.sav");
        {
            // The inner scope ends the group's life before the files are compared; without a
            // commit, nothing else in the test could clear the held saves away.
            SaveGroup group(Engine(dir_.Path()) + u"\\game");
            SaveBytes(Game(u"a.sav"), "new a");
            if (c.folderInTheWay) {
                EXPECT_THROW(SaveBytes(Game(u"deep\\d.sav"), "new d"), CorvaneEngine::FileError);
            } else if (c.commit) {
                // Here the error comes from the writer callback itself, and SaveFile must let it
                // reach the caller.
                EXPECT_THROW(CorvaneEngine::SaveFile(
                                 Game(u"deep\\d.sav"),
                                 [](CorvaneEngine::FileBinary&) { throw CorvaneEngine::FileError(u"disk full"); }),
                             CorvaneEngine::FileError);
            }
            // A good save after the failed one raises no error, but it must not take its place
            // either.
            SaveBytes(Game(u"deep\\b.sav"), "new b");
            EXPECT_EQ(group.HasFailed(), c.commit);
            if (c.commit) {
                EXPECT_FALSE(group.Commit());
            }
        }
        // Comparing the whole map also catches a temporary left behind. The d.sav folder does not
        // disturb it, because FilesUnder lists regular files only.
        EXPECT_EQ(FilesUnder(dir_.Path() / "game"), old_);
        // Clears the way for the next case; where no such folder was made, remove_all does
        // nothing.
        fs::remove_all(dir_.Path() / "game" / "deep" / "d.sav");
    }
}

}  // namespace
