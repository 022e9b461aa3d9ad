// Saves through a temporary file: the target is replaced whole or kept, its folder is made
// when missing, a name in another case on disk is written in place, and saves inside a
// registered folder leave their folder syncs for one commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DeferredFolderSyncs.h"
#include "engine/core/FailedSaves.h"
#include "engine/core/FileError.h"
#include "engine/core/MessageManager.h"
#include "engine/core/SafeSave.h"
#include "engine/core/SaveGroup.h"
#include "platform/system/Utf8.h"
#include "tests/engine/core/FileTestHelpers.h"
#include "tests/support/TempDir.h"

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using CorvaneEngine::DeferredFolderSyncs;
using FileTestHelpers::Engine;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, so that a test sees every file a save left.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SafeSaveTest, ReplacesTheTargetWholeOrKeepsIt) {
    TestSupport::TempDir dir;
    const std::u16string root = Engine(dir.Path());

    // A missing folder is made; a name in another case on disk is written in place.
    CorvaneEngine::SaveBytes(root + u"\\slots\\one.sav", "first");
    EXPECT_EQ(Contents(dir.Path() / "slots" / "one.sav"), "first");
    dir.Write("slots/Two.SAV", "old");
    CorvaneEngine::SaveBytes(root + u"\\slots\\two.sav", "second");
    EXPECT_EQ(Contents(dir.Path() / "slots" / "Two.SAV"), "second");
    EXPECT_EQ(NamesIn(dir.Path() / "slots"), (std::vector<std::string>{"Two.SAV", "one.sav"}));

    // A writer that fails leaves the old bytes and no temporary file.
    EXPECT_THROW(CorvaneEngine::SaveFile(root + u"\\slots\\one.sav",
                                         [](CorvaneEngine::FileBinary& file) {
                                             file.Write("half", 1, 4);
                                             throw CorvaneEngine::FileError(u"disk full");
                                         }),
                 CorvaneEngine::FileError);
    EXPECT_EQ(Contents(dir.Path() / "slots" / "one.sav"), "first");
    EXPECT_EQ(NamesIn(dir.Path() / "slots"), (std::vector<std::string>{"Two.SAV", "one.sav"}));
}

// A save that fails is said on standard error and in the log, once for each file, with the
// system's reason where there is one; the run counts as failed, and the player is to be told
// once.
TEST(SafeSaveTest, AFailedSaveIsSaidOnceForEachFileAndCounts) {
    using CorvaneEngine::FailedSaves;
    TestSupport::TempDir dir;
    const std::u16string root = Engine(dir.Path());
    CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"Quillmoor", u"", false, false, u""));
    FailedSaves::Clear();
    dir.Write("one.sav", "old");
    fs::create_directories(dir.Path() / "one.sav.tmp" / "x");  // the temporary file cannot be made

    testing::internal::CaptureStderr();
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(CorvaneEngine::SaveBytes(root + u"\\one.sav", "new"), CorvaneEngine::FileError);
    }
    EXPECT_THROW(
        CorvaneEngine::SaveFile(root + u"\\two.sav",
                                [](CorvaneEngine::FileBinary&) { throw CorvaneEngine::FileError(u"no room"); }),
        CorvaneEngine::FileError);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Quillmoor: the file '" + (dir.Path() / "one.sav").string() +
                  "' was not saved (Is a directory); it stays as it was, and the game ends with exit code 1\n"
                  "Quillmoor: the file '" +
                  (dir.Path() / "two.sav").string() +
                  "' was not saved (no room); it stays as it was, and the game ends with exit code 1\n");
    const auto& messages = CorvaneEngine::MessageManager::Instance()->GetMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, CorvaneEngine::MessageManager::kError);
    const std::string first = Platform::ToUtf8(messages[0].text);
    EXPECT_EQ(first.rfind("\nThe file '" + Platform::ToUtf8(root) + "\\one.sav' was not saved: Failed to open '", 0),
              0u)
        << first;
    EXPECT_NE(first.find(" (Is a directory); it stays as it was, and the game ends with exit code 1!"),
              std::string::npos)
        << first;
    EXPECT_EQ(Contents(dir.Path() / "one.sav"), "old");

    EXPECT_TRUE(FailedSaves::Any());
    EXPECT_TRUE(FailedSaves::TakeUntold());
    EXPECT_FALSE(FailedSaves::TakeUntold());
    FailedSaves::Clear();
    EXPECT_FALSE(FailedSaves::Any());
    CorvaneEngine::MessageManager::Reset();
}

// The program's words on standard error for a file saved after a failure.
std::string SavedAfterAllLine(const fs::path& file) {
    return "Quillmoor: the file '" + file.string() +
           "' was saved after all; its earlier failure no longer stands and no longer makes the game end with exit "
           "code 1\n";
}

// A file whose save failed and whose later save took its place, at once or through a group's
// commit, no longer counts: standard error and the log say so once, and the run is no longer
// failed. A new failure after it is said again, as a failure of its own.
TEST(SafeSaveTest, AFileSavedAfterAFailureNoLongerCounts) {
    using CorvaneEngine::FailedSaves;
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "put in place by a group's commit" : "put in place at once");
        TestSupport::TempDir dir;
        const std::u16string root = Engine(dir.Path());
        const fs::path file = dir.Path() / "slot" / "one.sav";
        const std::u16string path = root + u"\\slot\\one.sav";
        const auto save = [&] {
            std::optional<CorvaneEngine::SaveGroup> group;
            if (grouped) group.emplace(root + u"\\slot");
            CorvaneEngine::SaveBytes(path, "new");
            if (group) {
                ASSERT_TRUE(group->Commit());
            }
        };
        const fs::path blocker = dir.Path() / "slot" / "one.sav.tmp" / "x";
        CorvaneEngine::MessageManager::Instance(
            new CorvaneEngine::MessageManager(u"Quillmoor", u"", false, false, u""));
        FailedSaves::Clear();
        dir.Write("slot/one.sav", "old");

        testing::internal::CaptureStderr();
        fs::create_directories(blocker);
        for (int attempt = 0; attempt < 2; ++attempt) EXPECT_THROW(save(), CorvaneEngine::FileError);
        fs::remove_all(blocker.parent_path());
        for (int attempt = 0; attempt < 2; ++attempt) save();
        const std::string healed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Contents(file), "new");
        EXPECT_EQ(healed.substr(healed.find('\n') + 1), SavedAfterAllLine(file)) << healed;
        const auto& messages = CorvaneEngine::MessageManager::Instance()->GetMessages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].kind, CorvaneEngine::MessageManager::kMessage);
        EXPECT_EQ(
            Platform::ToUtf8(messages[1].text),
            "The file '" + Platform::ToUtf8(path) + "' was saved after all; its earlier failure no longer stands");
        EXPECT_FALSE(FailedSaves::Any());
        EXPECT_FALSE(FailedSaves::TakeUntold());  // nothing stands to tell the player of

        testing::internal::CaptureStderr();
        fs::create_directories(blocker);
        EXPECT_THROW(save(), CorvaneEngine::FileError);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("' was not saved (Is a directory)"), std::string::npos);
        EXPECT_TRUE(FailedSaves::Any());
        EXPECT_TRUE(FailedSaves::TakeUntold());
        FailedSaves::Clear();
        CorvaneEngine::MessageManager::Reset();
    }
}

// A writer that fails on its own (a text too long for its format) is said in its own words,
// whatever errno an earlier call left behind.
TEST(SafeSaveTest, AWritersOwnFailureIsSaidInItsOwnWords) {
    using CorvaneEngine::FailedSaves;
    TestSupport::TempDir dir;
    const std::u16string root = Engine(dir.Path());
    CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"Quillmoor", u"", false, false, u""));
    FailedSaves::Clear();

    testing::internal::CaptureStderr();
    EXPECT_THROW(CorvaneEngine::SaveFile(root + u"\\scene.scf",
                                         [&](CorvaneEngine::FileBinary& file) {
                                             ASSERT_NE(mkdir(dir.Path().c_str(), 0755), 0);  // leaves EEXIST
                                             file.WriteShortString(std::string(255, 't'));
                                         }),
                 CorvaneEngine::FileError);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string reason = "Failed to write a text of 255 characters as a short string to '" +
                               Platform::ToUtf8(root) + "\\scene.scf.tmp' file";
    EXPECT_EQ(said, "Quillmoor: the file '" + (dir.Path() / "scene.scf").string() + "' was not saved (" + reason +
                        "); it stays as it was, and the game ends with exit code 1\n");
    const auto& messages = CorvaneEngine::MessageManager::Instance()->GetMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Platform::ToUtf8(messages[0].text), "\nThe file '" + Platform::ToUtf8(root) +
                                                      "\\scene.scf' was not saved: " + reason +
                                                      "; it stays as it was, and the game ends with exit code 1!");
    FailedSaves::Clear();
    CorvaneEngine::MessageManager::Reset();
}

TEST(SafeSaveTest, RegisteredFoldersDeferTheirSyncsToOneCommit) {
    TestSupport::TempDir dir;
    const std::u16string root = Engine(dir.Path());
    const std::u16string profile = root + u"\\profiles\\anna";
    struct Case {
        std::u16string path;
        bool covered;
    };
    DeferredFolderSyncs::Register(profile);
    DeferredFolderSyncs::Register(profile);
    for (const Case& c : {Case{profile + u"\\se\\scene.sif", true}, Case{profile + u"\\.lock", true},
                          Case{profile, false}, Case{profile + u"\\", false}, Case{profile + u"x\\a.sif", false},
                          Case{root + u"\\profiles\\anna.upf", false}}) {
        EXPECT_EQ(DeferredFolderSyncs::Covers(c.path), c.covered);
    }

    // Saved with the sync deferred: the file is in place at once; the commit syncs its folder.
    CorvaneEngine::SaveBytes(profile + u"\\se\\scene.sif", "scene");
    CorvaneEngine::SaveBytes(profile + u"\\gone\\scene.sif", "scene");
    EXPECT_EQ(Contents(dir.Path() / "profiles" / "anna" / "se" / "scene.sif"), "scene");
    // A folder removed before the commit has nothing left to sync and fails nothing.
    fs::remove_all(dir.Path() / "profiles" / "anna" / "gone");
    EXPECT_TRUE(DeferredFolderSyncs::Commit());

    // Registrations are counted: the folder stays covered until the last one goes.
    DeferredFolderSyncs::Unregister(profile);
    EXPECT_TRUE(DeferredFolderSyncs::Covers(profile + u"\\se\\scene.sif"));
    DeferredFolderSyncs::Unregister(profile);
    EXPECT_FALSE(DeferredFolderSyncs::Covers(profile + u"\\se\\scene.sif"));
}

}  // namespace
