// The quest profile: where scene states, storages and game-state files of the two
// gameplays go, kept scene states reaching the disk before the profile goes, whole
// profiles saved and loaded, and the achievements file.
#include "quest/saves/ProfileHOG.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileError.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "quest/minigames/HoAlternativeMinigame.h"
#include "quest/minigames/HoAlternativeMinigameState.h"
#include "quest/saves/AchievementManager.h"
#include "quest/saves/ProfileScene.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneState.h"
#include "scene/SceneVariableManager.h"
#include "tests/quest/saves/ProfileTestSupport.h"
#include "tests/scene/ScenePlayerWorld.h"
#include "tests/tools/KeptCeiling.h"
#include "tools/ScriptStorage.h"

namespace {

using namespace ProfileTest;
using Ostrel::ProfileHOG;
namespace fs = std::filesystem;

// An alternative game whose state counts the times it is written.
struct CountingState : Ostrel::HoAlternativeMinigameState {
    // Besides counting, it writes the bare text, so a test can compare the whole file with what
    // the game held.
    void Save(const std::u16string& path) override {
        ++Saves();
        Authoring::WriteFile(CorvaneEngine::ToNativePath(path), text);
    }
    void Load(const std::u16string& path) override {
        text = TestSupport::ReadFileBytes(CorvaneEngine::ToNativePath(path));
    }
    // The count is shared by all instances because the states are made through CreateState, out of
    // the test's reach. It is returned by reference so that a test can set it back to 0 first.
    static int& Saves() {
        static int saves = 0;
        return saves;
    }
    std::string text;
};

// Pairs with CountingState: the casts below hold only for states that this game's own CreateState
// made. SaveState copies the text from the game into the state, and LoadState copies it back.
struct CountingGame : Ostrel::HoAlternativeMinigame {
    std::unique_ptr<Ostrel::HoAlternativeMinigameState> CreateState() const override {
        return std::make_unique<CountingState>();
    }
    void SaveState(Ostrel::HoAlternativeMinigameState& state) const override {
        static_cast<CountingState&>(state).text = text;
    }
    void LoadState(const Ostrel::HoAlternativeMinigameState& state) override {
        text = static_cast<const CountingState&>(state).text;
    }
    std::string text;
};

// Every test starts with a saved profile "Tom" and a player for a small scene in a temporary
// install. Because the profile is already on disk, a second object can open it and show what was
// really written.
class ProfileHOGTest : public ::testing::Test {
protected:
    ProfileHOGTest() {
        WriteQuestFiles(world_.world.Install());
        world_.Write("data\\scenes\\one.xml",
                     R"(<one><layers><lamp shader="scene/white" position="10 20" size="8 8"/></layers><maps/></one>)");
        player_ = world_.Make("data\\scenes\\one.xml");
        profile_ = NewProfile();
        // Drops the errors logged during setup, so later checks count only those of the test.
        TakeErrors();
    }

    std::u16string UserFolder() const { return SceneTest::EnginePath(world_.world.Install() / "user"); }

    std::unique_ptr<ProfileHOG> NewProfile() const {
        auto profile = std::make_unique<ProfileHOG>(UserFolder(), ProfileHOG::kCreateNew, u"Tom", false);
        // A new profile is reset and saved at once, which gives Reopen a file to find even in
        // tests that do not save again.
        profile->Reset(true);
        profile->Save();
        return profile;
    }

    // The saved profile read by a new object, as the profile list opens one.
    std::unique_ptr<ProfileHOG> Reopen() const {
        auto profile =
            std::make_unique<ProfileHOG>(UserFolder(), ProfileHOG::kOpenExisting, profile_->GetFileName(), false);
        // The same order as for a new profile, with Load in place of Save. Load reports a file it
        // cannot accept by throwing, and that passes through to the caller.
        profile->Reset(false);
        profile->Load();
        return profile;
    }

    fs::path Folder(const std::string& part = "") const {
        // The path is asked of the live profile, so this cannot be used once a test has released
        // it.
        const fs::path folder = CorvaneEngine::ToNativePath(profile_->GetProfileFolder());
        return part.empty() ? folder : folder / part;
    }

    // The scene's own variable "lamp" stands for everything its state holds.
    std::string Lamp() const { return player_->GetVariables()->GetVariable("lamp"); }
    void SetLamp(const std::string& value) const { player_->GetVariables()->SetVariable("lamp", value); }

    // A found item in the first record of the scene, written to its ".sif".
    static void AddFoundItem(Ostrel::ProfileGameState& record, const std::string& scene, const std::string& item) {
        Ostrel::ProfileScene& added = *record.AddScene(scene);
        added.GetRecord(0).items.push_back({item, true});
        record.SaveSceneInfo(added);
    }

    // Members are destroyed from the last to the first. The profile writes its kept scene states
    // when it goes, so the world with its folder has to be declared before it.
    SceneTest::ScenePlayerWorld world_;
    std::unique_ptr<SceneTools::ScenePlayer> player_;
    std::unique_ptr<ProfileHOG> profile_;
};

TEST_F(ProfileHOGTest, TheGameplayTypeChoosesFolderRecordAndStore) {
    struct Case {
        uint32_t type;
        const char* folder;
        const char* other;
    };
    // A new profile plays the main game, type 0, so starting with 1 makes both passes a real
    // switch.
    for (const Case c : {Case{1, "ce", "se"}, Case{0, "se", "ce"}}) {
        SCOPED_TRACE(c.folder);
        profile_->SetGameplayType(c.type);
        Ostrel::ProfileGameState& record = c.type == 1 ? profile_->GetBonusGameState() : profile_->GetMainGameState();
        // Addresses are compared, since an equal copy would not do: changes made through the
        // profile have to land in the record that is saved.
        EXPECT_EQ(&profile_->GetGameplayState(), &record.GetVariables());
        EXPECT_EQ(&profile_->GetGameplayInventoryState(), &record.GetInventory());
        EXPECT_EQ(&profile_->GetGameplayLevelState(), &record.GetDialog());
        profile_->SetCurrentLevel(1, 4);
        EXPECT_EQ(record.GetPlaceIndex(), 4u);

        // Both folders are emptied in each pass. Otherwise the "hall.storage" that the first pass
        // put into "ce" would fail the second pass's check that the other folder has none.
        fs::remove_all(Folder("se"));
        fs::remove_all(Folder("ce"));
        // The name already ends in ".ffs", and ".scf" is added after it instead of replacing it,
        // which gives "_ui_ce.ffs.scf" for the bonus game.
        profile_->SaveSceneState(player_.get(), u"_ui_" + CorvaneEngine::ToWideString(c.folder) + u".ffs");
        EXPECT_TRUE(fs::is_regular_file(Folder(c.folder) / ("_ui_" + std::string(c.folder) + ".ffs.scf")));
        GameTools::ScriptStorage storage;
        storage.SetNumber("n", 2.0f);
        profile_->SaveStorage(u"hall", storage);
        EXPECT_TRUE(fs::is_regular_file(Folder(c.folder) / "hall.storage"));
        EXPECT_FALSE(fs::exists(Folder(c.other) / "hall.storage"));
        EXPECT_FALSE(fs::exists(Folder() / "hall.storage"));
    }
    EXPECT_TRUE(TakeErrors().empty());
}

// As a damaged one: logged, and the place's scripts start with an empty storage.
TEST_F(ProfileHOGTest, AStorageFileOverTheBoundIsLoggedAndLoadsNothing) {
    GameTools::ScriptStorage saved;
    // A text of 8192 characters is twice the bound of 4096 set below. The bound is lowered only
    // after the save, so the file is written whole and it is the load that fails.
    saved.SetText("long", std::string(8192, 'x'));
    profile_->SaveStorage(u"hall", saved);
    const LuaTest::KeptCeiling ceiling(4096);
    GameTools::ScriptStorage storage;
    profile_->LoadStorage(u"hall", storage);
    EXPECT_TRUE(storage.GetEntries().empty());
    const std::vector<std::string> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    // The message is checked by its start and its end because the file's path between them depends
    // on the temporary folder.
    EXPECT_TRUE(errors[0].starts_with("Failed to load the script storage 'hall': '")) << errors[0];
    EXPECT_TRUE(errors[0].ends_with("hall.storage' holds more than the script storage's bound of 4096 bytes"))
        << errors[0];
}

TEST_F(ProfileHOGTest, SceneStatesGoToTheirFileAndComeBack) {
    SetLamp("70");
    profile_->SaveSceneState(player_.get(), u"one");
    // Changed between save and load, so the 70 can only come from the file.
    SetLamp("5");
    profile_->LoadSceneState(player_.get(), u"one");
    EXPECT_EQ(Lamp(), "70");
    // No file: the scene keeps what it has.
    SetLamp("5");
    profile_->LoadSceneState(player_.get(), u"never");
    EXPECT_EQ(Lamp(), "5");
}

TEST_F(ProfileHOGTest, KeptStatesAreRestoredFromMemoryAndWrittenTogether) {
    SetLamp("30");
    profile_->KeepSceneState(player_.get(), u"one");
    SetLamp("5");
    profile_->RestoreSceneState(player_.get(), u"one");
    EXPECT_EQ(Lamp(), "30");
    // The state was restored without a file, which shows that keeping one touches memory only.
    EXPECT_FALSE(fs::exists(Folder("se") / "one.scf"));

    // A scene never saved stays as it is, and its empty kept state is written as a file.
    SetLamp("12");
    // Restoring an unknown name leaves the scene alone but still adds an empty kept state under
    // that name, and the next call writes it.
    profile_->RestoreSceneState(player_.get(), u"fresh");
    EXPECT_EQ(Lamp(), "12");
    profile_->WriteKeptSceneStates();
    EXPECT_TRUE(profile_->GetKeptSceneStates().empty());
    ASSERT_TRUE(fs::is_regular_file(Folder("se") / "fresh.scf"));
    const std::string empty = TestSupport::ReadFileBytes(Folder("se") / "fresh.scf");
    // The signature starts after the first 4 bytes of the file.
    EXPECT_EQ(empty.substr(4, 5), "SCSTF");
    // A state that was created but never filled from the scene serves as the model: the file of
    // "fresh" must match it byte for byte.
    ASSERT_TRUE(player_->CreateState()->Save(profile_->GetSceneStatePath(u"unfilled")));
    EXPECT_EQ(empty, TestSupport::ReadFileBytes(Folder("se") / "unfilled.scf"));

    // Restoring "one" again reads the written file into a new kept state.
    SetLamp("5");
    // Writing emptied the kept list, so this call has to go to the disk, and it leaves one entry
    // in the list again.
    profile_->RestoreSceneState(player_.get(), u"one");
    EXPECT_EQ(Lamp(), "30");
    EXPECT_EQ(profile_->GetKeptSceneStates().size(), 1u);
    EXPECT_TRUE(TakeErrors().empty());
}

// Kept states written after the last save would fail the next load's integrity check;
// they are written first and the profile saved after them.
TEST_F(ProfileHOGTest, KeptStatesReachTheDiskBeforeTheGameplayChangesAndBeforeTheProfileGoes) {
    SetLamp("44");
    profile_->KeepSceneState(player_.get(), u"one");
    // The switch has to write the kept states before the folder changes: "one" was kept during the
    // main game and belongs in "se", not in "ce".
    profile_->SetGameplayType(1);
    EXPECT_TRUE(fs::is_regular_file(Folder("se") / "one.scf"));
    EXPECT_FALSE(fs::exists(Folder("ce") / "one.scf"));
    // Opening the profile from disk shows that the switch also saved it after writing the scene
    // file, since the load checks the files against the last save.
    EXPECT_NO_THROW(Reopen());

    profile_->KeepSceneState(player_.get(), u"two");
    // Copied first, because the next line destroys the profile that holds the name. Reopen and
    // Folder use that profile too, so the new object is built by hand below.
    const std::u16string fileName = profile_->GetFileName();
    profile_.reset();
    ProfileHOG first(UserFolder(), ProfileHOG::kOpenExisting, fileName, false);
    first.Reset(false);
    EXPECT_NO_THROW(first.Load());
    EXPECT_TRUE(
        fs::is_regular_file(fs::path(CorvaneEngine::ToNativePath(first.GetProfileFolder())) / "ce" / "two.scf"));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ProfileHOGTest, APendingAlternativeStateIsWrittenOnceInTwoSaves) {
    // The counter outlives a test, so it has to start from 0 here.
    CountingState::Saves() = 0;
    CountingGame game;
    game.text = "pairs";
    profile_->GetActiveGameState().SaveHoAlternativeState(game, "hall");
    game.text.clear();
    // Nothing has been saved yet, so the cleared text comes back from the pending state in memory.
    profile_->GetActiveGameState().LoadHoAlternativeState(game, "hall");
    EXPECT_EQ(game.text, "pairs");

    // The first save writes the pending state and the second finds nothing new to write, hence a
    // count of 1 for two saves.
    profile_->Save();
    profile_->Save();
    EXPECT_EQ(CountingState::Saves(), 1);
    EXPECT_EQ(TestSupport::ReadFileBytes(Folder("se") / "ho_alternative_state_hall.hst"), "pairs");
    game.text.clear();
    // After the saves the state can still be loaded, so writing it does not make it unavailable to
    // the game.
    profile_->GetActiveGameState().LoadHoAlternativeState(game, "hall");
    EXPECT_EQ(game.text, "pairs");
}

TEST_F(ProfileHOGTest, StartingTheMainGameAnewLeavesTheBonusChapter) {
    profile_->GetMainGameState().SetLevel(0, 5);
    profile_->GetMainGameState().AddScene("hall");
    // Both records get a level, a scene and a scene file, so that anything the reset wrongly
    // reaches in the bonus chapter shows up.
    profile_->GetBonusGameState().SetLevel(1, 2);
    profile_->GetBonusGameState().AddScene("crypt");
    profile_->GetMainGameState().SaveSceneInfo(*profile_->GetMainGameState().FindScene("hall"));
    profile_->GetBonusGameState().SaveSceneInfo(*profile_->GetBonusGameState().FindScene("crypt"));
    profile_->Save();

    profile_->SelectMainGameFolder();
    EXPECT_FALSE(fs::exists(Folder("se") / "hall.sif"));
    EXPECT_TRUE(fs::exists(Folder("ce") / "crypt.sif"));
    // No save follows the call above. The file last held place 5 for the main game, so reading 0
    // from it shows that starting anew also saves the profile.
    const auto reopened = Reopen();
    EXPECT_EQ(reopened->GetMainGameState().GetPlaceIndex(), 0u);
    EXPECT_TRUE(reopened->GetMainGameState().GetScenes().empty());
    EXPECT_EQ(reopened->GetBonusGameState().GetPlaceIndex(), 2u);
    EXPECT_NE(reopened->GetBonusGameState().FindScene("crypt"), nullptr);
}

TEST_F(ProfileHOGTest, AWholeProfileComesBackWithItsAchievements) {
    Ostrel::AchievementManager& achievements = profile_->GetAchievementManager();
    // A target of -1 is stored as 0xFFFFFFFF, while the second achievement counts towards 3 and
    // remembers which names have added to it.
    achievements.AddAchievement("achievment_01", -1);
    achievements.AddAchievement("achievment_02", 3);
    achievements.IncrementProgress("achievment_02", "hall");
    profile_->GetBonusGameState().GetVariables().SetVariable("_met_ferryman", "1");
    profile_->GetBonusGameState().GetInventory().entries = {{"oar", {}, 1}};
    AddFoundItem(profile_->GetMainGameState(), "hall", "key");
    profile_->Save();

    const std::string file = TestSupport::ReadFileBytes(Folder() / "_achievements.ffs");
    const std::string body = ShortText("achievment_01") + Byte(0) + LeU32(0) + LeU32(0xFFFFFFFFu) + StringList({}) +
                             ShortText("achievment_02") + Byte(0) + LeU32(1) + LeU32(3) + StringList({"hall"});
    ASSERT_GE(file.size(), 25u);
    // The first 13 bytes are the size of the whole file, header included, then five characters and
    // a number. The body starts at byte 25; the 12 bytes between are not compared here.
    EXPECT_EQ(file.substr(0, 13), LeU32(static_cast<uint32_t>(25 + body.size())) + "QM5PF" + LeU32(100));
    EXPECT_EQ(file.substr(25), body);

    // Reopen is not used because the achievements have to be added between Reset and Load, so that
    // the load finds them by the time it reads their progress.
    auto reopened =
        std::make_unique<ProfileHOG>(UserFolder(), ProfileHOG::kOpenExisting, profile_->GetFileName(), false);
    reopened->Reset(false);
    reopened->GetAchievementManager().AddAchievement("achievment_01", -1);
    reopened->GetAchievementManager().AddAchievement("achievment_02", 3);
    reopened->Load();
    // The achievement without a target shows only its lock, and the other shows 1 of 3.
    EXPECT_EQ(reopened->GetAchievementManager().GetStateText(), "locked|1/3");
    EXPECT_EQ(reopened->GetBonusGameState().GetVariables().GetVariable("_met_ferryman"), "1");
    ASSERT_EQ(reopened->GetBonusGameState().GetInventory().entries.size(), 1u);
    EXPECT_EQ(reopened->GetBonusGameState().GetInventory().entries[0].name, "oar");
    ASSERT_NE(reopened->GetMainGameState().FindScene("hall"), nullptr);
    EXPECT_TRUE(reopened->GetMainGameState().FindScene("hall")->GetRecord(0).items.at(0).found);
    EXPECT_TRUE(TakeErrors().empty());

    // An achievements file that cannot be read fails the load.
    Authoring::WriteFile(Folder() / "_achievements.ffs", file.substr(0, 20));
    EXPECT_THROW(Reopen(), CorvaneEngine::FileError);
}

}  // namespace
