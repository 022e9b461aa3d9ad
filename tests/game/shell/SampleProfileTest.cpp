// A profile on the sample's data: created, played in the main game, moved to the bonus
// chapter, saved and read back by the next start.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/FileManager.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "quest/saves/AchievementManager.h"
#include "scene/SceneVariableManager.h"
#include "tests/framework/TestProfiles.h"
#include "tests/support/TempDir.h"

namespace {

using TheGame::Profile;

// Takes one profile through two starts of the game on the sample's data. The first profile manager
// creates it, sets a place and a variable in the main game, saves, switches to the bonus chapter
// and saves again. A second manager on the same user folder then has to find all of this on disk.
// The fixture reads game data from the source tree's sample and keeps what is saved in a temporary
// folder.
class SampleProfileTest : public ::testing::Test {
protected:
    SampleProfileTest() : log_(dir_.Path()) {
        CorvaneEngine::FileManager::Instance(new CorvaneEngine::FileManager(
            TestSupport::EnginePath(std::filesystem::path(CORVANE_SOURCE_DIR) / "sample"), User(), false));
    }
    ~SampleProfileTest() override { CorvaneEngine::FileManager::Reset(); }

    std::u16string User() const { return TestSupport::EnginePath(dir_.Path() / "user"); }

    // Declared before the log, which is constructed with this folder's path.
    TestSupport::TempDir dir_;
    TestSupport::ScopedTestLog log_;
};

TEST_F(SampleProfileTest, TheFerrymanMetInTheMainGameIsKnownInTheBonusChapter) {
    {
        // The block destroys the first manager before the second is made, so the later checks rest
        // on what was saved.
        TheGame::ProfileManager manager(User());
        auto* profile = static_cast<Profile*>(manager.CreateProfile(u"Ann"));
        manager.SetCurrentProfile(profile);
        manager.Save();
        profile->SetCurrentLevel(0, 1);
        profile->GetGameplayState().SetVariable("_met_ferryman", "1");
        ASSERT_TRUE(profile->Save());
        // The variable was set in the main game's state; after the switch GetGameplayState gives
        // the bonus chapter's, so finding it there shows that it was carried over.
        profile->SetGameplayType(Profile::kBonusChapter);
        ASSERT_TRUE(profile->Save());
        EXPECT_EQ(profile->GetGameplayState().GetVariable("_met_ferryman"), "1");
    }
    TheGame::ProfileManager manager(User());
    ASSERT_EQ(manager.GetProfileCount(), 1u);
    EXPECT_FALSE(manager.IsDamaged());
    auto* profile = static_cast<Profile*>(manager.GetCurrentProfile());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetDisplayName(), u"Ann");
    EXPECT_EQ(profile->GetMainGameState().GetPlaceIndex(), 1u);
    EXPECT_EQ(profile->GetBonusGameState().GetVariables().GetVariable("_met_ferryman"), "1");
    EXPECT_EQ(profile->GetDifficulty().mode, -1);
    EXPECT_EQ(profile->GetAchievementManager().GetAchievements().size(), 12u);
}

}  // namespace
