// The HUD of a level run on a fixture profile: the active gameplay's records and store,
// its windows and parts, the skip charge time, a resumed saved dialog, and nothing left
// behind when it goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/Dialog.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/hud/MapHUD.h"
#include "game/play/hud/UI.h"
#include "game/play/inventory/Inventory.h"
#include "game/shell/ExtrasPuzzle.h"
#include "game/shell/ExtrasPuzzleCollectorState.h"
#include "game/shell/PuzzlePieceCollector.h"
#include "game/shell/VideoManager.h"
#include "quest/saves/ProfileGameState.h"
#include "tests/game/play/hud/HudWorld.h"
#include "tools/Sprite2D.h"

namespace {

using HudTest::HudWorld;
using TheGame::HUDManager;

// Only the hall has a title, though the map has four places; the HUD must load all the same.
constexpr const char* kTexts = R"(<gameplay><dialogs><intro><p1>One</p1><p2>Two</p2><p3>Three</p3></intro></dialogs>
<map><location_titles><hall>Great Hall</hall></location_titles></map></gameplay>)";

// The HUD's scene files are written in the constructor, so they are there for each manager a test
// makes.
class HUDManagerTest : public ::testing::Test {
protected:
    HUDManagerTest() : texts_(&hud_.Texts(kTexts)) { hud_.WriteHud(); }

    std::unique_ptr<HUDManager> Make() {
        // Load computes the map's availability and ends the game on an unknown place, so a valid
        // one is stored first. It goes to the records of the active gameplay type; a test that
        // changes the type must do so before calling Make.
        hud_.profile->GetGameplayState().SetVariable("_current_place", "hall");
        auto manager = std::make_unique<HUDManager>(nullptr, nullptr, nullptr, &hud_.Resources(), texts_,
                                                    hud_.world.GUI().GetMiddleLayerWindow(), hud_.profile.get());
        manager->Load();
        return manager;
    }

    HudWorld hud_;
    GUITools::GUITextTool* texts_;
};

// The manager must point at the very records of the chosen type, so addresses are compared, not
// contents.
TEST_F(HUDManagerTest, EachGameplayTypeRunsOnItsOwnRecords) {
    struct Case {
        uint32_t type;
        const char* name;
    };
    for (const Case c : {Case{0, "se"}, Case{1, "ce"}}) {
        SCOPED_TRACE(c.name);
        hud_.profile->SetGameplayType(c.type);
        Ostrel::ProfileGameState& records =
            c.type == 1 ? hud_.profile->GetBonusGameState() : hud_.profile->GetMainGameState();
        // Set before Make: Load passes the skip time on to the UI, where it becomes the charge
        // time.
        hud_.profile->GetDifficulty().skipTime = 45.0f;
        auto manager = Make();
        EXPECT_EQ(manager->variables, &records.GetVariables());
        EXPECT_EQ(manager->variables->GetVariable("_gameplay_type"), c.name);
        EXPECT_EQ(manager->variables->GetVariable("_is_collectors_edition"), "1");
        EXPECT_EQ(manager->variables->GetVariable("_full_build"), "1");
        EXPECT_EQ(manager->hintSystem, records.GetHintSystem());
        EXPECT_EQ(manager->savedInventory, &records.GetInventory());
        EXPECT_EQ(manager->ui->GetSkipChargeTime(), 45.0f);
        EXPECT_EQ(manager->difficulty.skipTime, 45.0f);

        const CorvaneEngine::GUIWindow* windows[] = {manager->diaryWindow, manager->hintWindow, manager->videoWindow,
                                                     manager->upperWindow, manager->mapWindow,  manager->baseWindow};
        // Matches the windows above by position. The diary and hint windows share layer 500, the
        // map lies below them at 200, and the upper window is just above the videos, 610 against
        // 600.
        const int32_t layers[] = {500, 500, 600, 610, 200, 0};
        for (size_t i = 0; i < 6; ++i) {
            ASSERT_NE(windows[i], nullptr);
            EXPECT_EQ(windows[i]->GetLayer(), layers[i]);
            EXPECT_EQ(windows[i]->GetParent(), hud_.world.GUI().GetMiddleLayerWindow());
        }
        EXPECT_EQ(manager->fadeSprite->GetColor().a, 0.0f);
        EXPECT_NE(manager->sceneNameLabel, nullptr);
        EXPECT_FALSE(manager->inventory->autoOpen);
        EXPECT_EQ(manager->map->GetLocations().size(), 4u);
        // Already filled although the map was never opened, so Load has run the first availability
        // update.
        EXPECT_EQ(manager->variables->GetVariable(Ostrel::MapHUD::kAvailabilityVariable), "1110");
    }
}

// The collection keeps one flag per piece and the collector turns it into a set of indices: flag 2
// alone gives {2}.
TEST_F(HUDManagerTest, PiecesAndVideosRunOnTheActiveGameplay) {
    std::vector<uint32_t>& flags = hud_.profile->GetPuzzleCollection().flags;
    flags.assign(TheGame::ExtrasPuzzle::kPieceCount, 0);
    flags[2] = 1;
    auto manager = Make();
    EXPECT_EQ(manager->pieces->GetCollected(), (std::set<uint32_t>{2}));
    // Counts the entry instead of reading it, because a missing variable and an empty one may look
    // the same when read.
    EXPECT_EQ(manager->variables->GetVariables().count("_extras_puzzle_piece_collected"), 1u);
    ASSERT_NE(manager->videoManager, nullptr);
    EXPECT_EQ(manager->videoManager->GetParent(), manager->videoWindow);
    // The video manager exists from the start, but it has no player while no video is running.
    EXPECT_EQ(manager->videoManager->GetPlayer(), nullptr);
}

// Each row gives the record before loading and the one expected after it. Only the vanished list
// is wiped; an inactive record keeps its name and index, and a resumed one stays as it was saved.
TEST_F(HUDManagerTest, ASavedDialogResumesOnlyWhenActiveAndKnown) {
    struct Case {
        const char* what;
        Ostrel::ProfileDialogState saved;
        bool resumed;
        Ostrel::ProfileDialogState after;
    };
    const Case cases[] = {
        {"active", {true, true, "intro", 1}, true, {true, true, "intro", 1}},
        {"inactive", {false, false, "intro", 2}, false, {false, false, "intro", 2}},
        {"list gone", {true, false, "farewell", 1}, false, {false, false, "", 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written into the profile before Make, since the dialog is resumed during Load.
        hud_.profile->GetGameplayLevelState() = c.saved;
        auto manager = Make();
        EXPECT_EQ(manager->dialog->IsActive(), c.resumed);
        if (c.resumed) {
            EXPECT_EQ(manager->dialog->GetPhraseIndex(), 1);
            EXPECT_TRUE(manager->dialog->IsModal());
            EXPECT_EQ(manager->dialog->GetName(), "intro");
        }
        const Ostrel::ProfileDialogState& record = hud_.profile->GetGameplayLevelState();
        EXPECT_EQ(record.active, c.after.active);
        EXPECT_EQ(record.name, c.after.name);
        EXPECT_EQ(record.phraseIndex, c.after.phraseIndex);
    }
}

// Counts the GUI's windows before, during and after. The check in the middle proves that the
// manager does create windows, without which the final equality would say nothing.
TEST_F(HUDManagerTest, NoWindowOfTheHudOutlivesIt) {
    CorvaneEngine::GUIManager& gui = hud_.world.GUI();
    const size_t before = gui.GetWindows().Size();
    auto manager = Make();
    EXPECT_GT(gui.GetWindows().Size(), before);
    manager.reset();
    EXPECT_EQ(gui.GetWindows().Size(), before);
}

// Make is not used here because it would store a valid place and load at once. The unknown place
// is set between construction and Load, which pins the failure on Load.
TEST_F(HUDManagerTest, AnUnknownCurrentPlaceEndsTheLoad) {
    auto manager = std::make_unique<HUDManager>(nullptr, nullptr, nullptr, &hud_.Resources(), texts_,
                                                hud_.world.GUI().GetMiddleLayerWindow(), hud_.profile.get());
    hud_.profile->GetGameplayState().SetVariable("_current_place", "attic");
    EXPECT_EQ(QuestTest::SceneFatalText([&] { manager->Load(); }),
              "Map: Cannot find location 'attic' in navigation graph!");
}

}  // namespace
