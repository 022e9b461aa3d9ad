/*
 * Checks how a level manager turns levels.xml into stage and level records, what it logs, and how
 * it fails. The fixture points the engine's shared file manager at a temporary folder and empties
 * the shared message list. A test then writes its XML there, calls Load and compares records and
 * logged lines. The last test passes loaded records on to game logic objects and reads their
 * announcements.
 */
#include "framework/LevelManagerBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FatalError.h"
#include "engine/core/FileManager.h"
#include "framework/GameLogicBase.h"
#include "tests/framework/TestProfiles.h"
#include "tests/support/TempDir.h"

namespace {

using GameFramework::LevelRecord;
using GameFramework::StageRecord;
using TestSupport::EnginePath;
using TestSupport::Utf8;

class TestLevelManager : public GameFramework::LevelManagerBase {
public:
    std::unique_ptr<StageRecord> CreateStage() override { return std::make_unique<StageRecord>(); }
    std::unique_ptr<LevelRecord> CreatePlace() override { return std::make_unique<LevelRecord>(); }
};

class LevelManagerTest : public ::testing::Test {
protected:
    // The message list is emptied last, so that tests can compare the whole list with just the
    // lines they cause themselves.
    LevelManagerTest() : log_(dir_.Path() / "logs") {
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(EnginePath(dir_.Path()), EnginePath(dir_.Path() / "user"), false));
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    }
    // The body of a destructor runs before the members are destroyed, so the file manager goes
    // while log_ and dir_ still exist.
    ~LevelManagerTest() override { CorvaneEngine::FileManager::Reset(); }

    void WriteLevels(const std::string& xml) { dir_.Write("data/levels/levels.xml", xml); }

    // Only a FatalError is turned into text; another exception leaves the helper and fails the
    // test. The "<loaded>" result equals no expected message, so a load that wrongly succeeds
    // shows up in the comparison.
    std::string FatalText(TestLevelManager& manager) {
        try {
            manager.Load();
        } catch (const CorvaneEngine::FatalError& error) {
            return Utf8(error.GetMessage());
        }
        return "<loaded>";
    }

    // A root with stages of the given numbers of levels, places named s<stage>l<level>.
    static std::string Levels(const std::vector<int>& stages) {
        std::string xml = "<levels>";
        for (size_t s = 0; s < stages.size(); ++s) {
            xml += "<stage start_place=\"s" + std::to_string(s) + "l0\">";
            for (int l = 0; l < stages[s]; ++l)
                xml += "<level place=\"s" + std::to_string(s) + "l" + std::to_string(l) + "\"/>";
            xml += "</stage>";
        }
        return xml + "</levels>";
    }

    // Must stay declared before log_, whose initializer uses the path of dir_.
    TestSupport::TempDir dir_;
    TestSupport::ScopedTestLog log_;
};

TEST_F(LevelManagerTest, StagesAndLevelsComeInFileOrderAndAreCountedInTheLog) {
    WriteLevels(Levels({5, 3}));
    TestLevelManager manager;
    manager.Load();
    EXPECT_EQ(TestSupport::LoggedTexts(), std::vector<std::string>{"Level Manager: Found 2 stages with 8 levels...\n"});
    ASSERT_EQ(manager.GetStageCount(), 2u);
    for (size_t s = 0; s < 2; ++s) {
        const StageRecord* stage = manager.GetStage(s);
        EXPECT_EQ(stage->index, s);
        EXPECT_EQ(stage->levelCount, s == 0 ? 5u : 3u);
        EXPECT_STREQ(stage->element->GetAttribute("start_place"), ("s" + std::to_string(s) + "l0").c_str());
        ASSERT_EQ(manager.GetLevelCount(s), stage->levelCount);
        for (size_t l = 0; l < stage->levelCount; ++l) {
            const LevelRecord* level = manager.GetLevel(s, l);
            EXPECT_EQ(level->stageIndex, s);
            EXPECT_EQ(level->levelIndex, l);
            EXPECT_EQ(level->element->GetAttribute("place"), "s" + std::to_string(s) + "l" + std::to_string(l));
        }
    }
}

// The empty stage keeps its place in the numbering: the level after it has stage index 2, not 1,
// and the total is 2 + 0 + 1 = 3.
TEST_F(LevelManagerTest, AStageWithoutLevelsHasAnEmptyTable) {
    WriteLevels(Levels({2, 0, 1}));
    TestLevelManager manager;
    manager.Load();
    EXPECT_EQ(TestSupport::LoggedTexts(), std::vector<std::string>{"Level Manager: Found 3 stages with 3 levels...\n"});
    EXPECT_EQ(manager.GetStage(1)->levelCount, 0u);
    EXPECT_EQ(manager.GetLevelCount(1), 0u);
    EXPECT_EQ(manager.GetLevel(2, 0)->stageIndex, 2u);
}

TEST_F(LevelManagerTest, AMissingMalformedOrEmptyFileIsFatal) {
    const std::string formatError = "Incorrect \"data\\levels\\levels.xml\" file format";
    const std::string fullPath = Utf8(EnginePath(dir_.Path())) + "\\data\\levels\\levels.xml";
    struct Case {
        const char* what;
        const char* xml;  // null: no file
        std::string message;
    };
    // The case without a file has to come first, because the later ones leave their levels.xml in
    // the shared folder. Position 17 counts from zero: "<levels>" takes 8 characters, "<stage>" 7
    // and "</" 2, which leads to the name in the mismatched end tag.
    const Case cases[] = {
        {"no file", nullptr, "Failed to open '" + fullPath + "' file"},
        {"malformed", "<levels><stage></levels>",
         "XML format error in file '" + fullPath + "' at position 17: Start-end tags mismatch"},
        {"empty file", "", "XML format error in file '" + fullPath + "' at position 0: No document element found"},
        {"no stages", "<levels/>", formatError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.xml != nullptr) WriteLevels(c.xml);
        TestLevelManager manager;
        EXPECT_EQ(FatalText(manager), c.message);
        // The list grows from case to case, so only its last line belongs to this one.
        EXPECT_EQ(TestSupport::LoggedTexts().back(), "PROGRAM ABORTING: " + c.message + "\n");
        EXPECT_EQ(manager.GetStageCount(), 0u);
    }
}

TEST_F(LevelManagerTest, GameLogicAnnouncesTheLevelCountingFromOne) {
    // The element names here are arbitrary, so records must come from position alone. Indices (1,
    // 3) are announced as "2-4", and a level without a place gets empty parentheses.
    WriteLevels("<levels><a/><b><l place=\"hall\"/><l/><l/><l place=\"cellar\"/></b></levels>");
    TestLevelManager manager;
    manager.Load();
    // Drops the line that Load logged, leaving only the announcements.
    CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    GameFramework::GameLogicBase cellar(nullptr, manager.GetLevel(1, 3));
    GameFramework::GameLogicBase unnamed(nullptr, manager.GetLevel(1, 1));
    EXPECT_EQ(TestSupport::LoggedTexts(),
              (std::vector<std::string>{"", "Loading level 2-4 (cellar) ...", "", "Loading level 2-2 () ..."}));
    EXPECT_EQ(cellar.GetPaused(), 0);
    // A value other than 0 or 1 shows that the pause state is kept as a number, not reduced to a
    // flag.
    cellar.SetPaused(3);
    EXPECT_EQ(cellar.GetPaused(), 3);
    EXPECT_EQ(cellar.GetLevel(), manager.GetLevel(1, 3));
}

}  // namespace
