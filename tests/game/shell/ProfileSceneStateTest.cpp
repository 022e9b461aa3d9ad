// The game profile's scene states: the interface and list states land under their names in
// the active gameplay's folder, and kept states left when the profile goes are written
// together with the game block, so that the next start loads both.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/NativePath.h"
#include "game/shell/Profile.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/quest/saves/ProfileTestSupport.h"
#include "tests/scene/ScenePlayerWorld.h"

namespace {

namespace fs = std::filesystem;
using TheGame::Profile;

// Pairs a small scene with a new profile. The one variable "lamp" stands for the whole scene
// state: a test saves it, changes it and sees whether loading brings it back.
class ProfileSceneStateTest : public ::testing::Test {
protected:
    ProfileSceneStateTest() {
        // The quest files have to be in the install folder before the profile is created.
        ProfileTest::WriteQuestFiles(world_.world.Install());
        world_.Write(
            "data\\scenes\\panel.xml",
            R"(<panel><layers><lamp shader="scene/white" position="10 20" size="8 8"/></layers><maps/></panel>)");
        player_ = world_.Make("data\\scenes\\panel.xml");
        profile_ = std::make_unique<Profile>(User(), Profile::kCreateNew, u"Tom", false);
        profile_->Reset(true);
        profile_->Save();
    }

    std::u16string User() const { return SceneTest::EnginePath(world_.world.Install() / "user"); }
    // The profile gives its folder as an engine path, which has to be converted before
    // std::filesystem can use it.
    fs::path Folder(const std::string& part) const {
        return fs::path(CorvaneEngine::ToNativePath(profile_->GetProfileFolder())) / part;
    }
    std::string Lamp() const { return player_->GetVariables()->GetVariable("lamp"); }
    void SetLamp(const std::string& value) const { player_->GetVariables()->SetVariable("lamp", value); }

    SceneTest::ScenePlayerWorld world_;
    std::unique_ptr<SceneTools::ScenePlayer> player_;
    // Declared last and so destroyed first: states it still keeps are written while the player and
    // the world exist.
    std::unique_ptr<Profile> profile_;
};

TEST_F(ProfileSceneStateTest, InterfaceAndListStatesGoToTheActiveGameplay) {
    SetLamp("7");
    profile_->SaveUIState(player_.get());
    profile_->SaveGameLogicState("items", player_.get(), 3);
    EXPECT_TRUE(fs::is_regular_file(Folder("se") / "_ui_se.ffs.scf"));
    // The list states spell their middle part differently, "gdl" here and "gld" in the bonus
    // chapter. Both spellings are part of the file names.
    EXPECT_TRUE(fs::is_regular_file(Folder("se") / "items_gdl_se_3.ffs.scf"));

    profile_->SetGameplayType(Profile::kBonusChapter);
    SetLamp("9");
    profile_->SaveUIState(player_.get());
    profile_->SaveGameLogicState("items", player_.get(), 3);
    EXPECT_TRUE(fs::is_regular_file(Folder("ce") / "_ui_ce.ffs.scf"));
    EXPECT_TRUE(fs::is_regular_file(Folder("ce") / "items_gld_ce_3.ffs.scf"));

    // 1 is not saved anywhere, so the 9 and 7 below can only come from the bonus chapter's and the
    // main game's files.
    SetLamp("1");
    profile_->LoadGameLogicState("items", player_.get(), 3);
    EXPECT_EQ(Lamp(), "9");
    profile_->SetGameplayType(Profile::kMainGame);
    profile_->LoadUIState(player_.get());
    EXPECT_EQ(Lamp(), "7");
}

TEST_F(ProfileSceneStateTest, KeptStatesAndTheGameBlockReachTheDiskWhenTheProfileGoes) {
    SetLamp("44");
    profile_->KeepSceneState(player_.get(), profile_->GetUIStateName());
    profile_->SetTotalScore(1200);
    // Taken now because the profile is needed to ask for it, and the next line destroys it.
    const std::u16string fileName = profile_->GetFileName();
    // There is no call to Save after the score was set, so the destructor has to write both the
    // kept state and the game block.
    profile_.reset();

    Profile loaded(User(), Profile::kOpenExisting, fileName, false);
    loaded.Reset(false);
    ASSERT_NO_THROW(loaded.Load());
    EXPECT_EQ(loaded.GetTotalScore(), 1200);
    SetLamp("1");
    loaded.LoadUIState(player_.get());
    EXPECT_EQ(Lamp(), "44");
}

}  // namespace
