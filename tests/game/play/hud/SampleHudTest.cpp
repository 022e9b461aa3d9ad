// The sample's interface panel, description plate, diary and map as built: the HUD loads
// them on a new profile standing at the moor gate without a line in the log's error list,
// and the open map with the moor gate hovered matches its reviewed frame. The panel's
// scripts recharge a used hint or skip button for the seconds the game hands over.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/DiaryHUD.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/hud/MapHUD.h"
#include "game/play/hud/UI.h"
#include "game/shell/Profile.h"
#include "scene/SceneLayer.h"
#include "tests/game/play/hud/HudPartsWorld.h"
#include "tests/game/play/hud/HudWorld.h"
#include "tests/quest/saves/ProfileTestSupport.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"
#include "tools/Sprite2D.h"

namespace {

namespace fs = std::filesystem;

const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

void CopySampleHudData(const fs::path& install) {
    for (const char* folder : {"data/ingame_ui", "data/score_system", "data/diary", "data/map", "data/fonts",
                               "data/texts", "data/hint_system", "data/cursors"}) {
        fs::create_directories(install / folder);
        fs::copy(kInstall / folder, install / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

TEST(SampleHudTest, TheHudLoadsTheSampleAndShowsTheOpenMap) {
    HudTest::HudPartsWorld hud;
    CopySampleHudData(hud.world.Install());
    GameTools::DataKeeper& resources = hud.world.Resources();
    resources.LoadFromFile("data\\ingame_ui\\resources.xml", true);
    resources.LoadFromFile("data\\cursors\\resources.xml", true);
    resources.LoadFromFile("data\\map\\resources.xml", true);
    resources.LoadFromFile("data\\diary\\resources.xml", true);
    GUITools::GUIFontTool fonts;
    GUITools::GUITextTool texts;
    TheGame::Profile profile(CorvaneEngine::FromNativePath((hud.world.Install() / "user").string()),
                             TheGame::Profile::kCreateNew, u"Tom", false);
    profile.Reset(true);
    profile.GetGameplayState().SetVariable("_current_place", "moor_gate");
    ProfileTest::TakeErrors();

    TheGame::HUDManager manager(nullptr, nullptr, nullptr, &resources, &texts, hud.world.GUI().GetMiddleLayerWindow(),
                                &profile);
    manager.Load();
    EXPECT_EQ(ProfileTest::TakeErrors(), std::vector<std::string>{});
    EXPECT_EQ(manager.map->GetLocations(), (std::vector<std::string>{"moor_gate", "ferry_house"}));
    EXPECT_EQ(manager.variables->GetVariable(Ostrel::MapHUD::kAvailabilityVariable), "10");
    ASSERT_NE(manager.sceneNameLabel, nullptr);

    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            hud.Frame(20, [&] {
                manager.ui->Update(false, false, manager.map->IsOpened());
                manager.diary->Update(false);
                manager.map->Update(false);
            });
        }
    };
    manager.map->Open();
    // What the map's ON_OPEN does through the game's script module.
    SceneTools::SceneLayer* root = manager.map->GetScene()->GetLayer("root_container");
    root->GetSprite()->SetAlpha(1.0f);
    root->SetEnabled(true);
    frames(2);
    const CorvaneEngine::GUIWindow* slot = manager.map->GetSlots()[0].openedPicture->GetInputWindow();
    const CorvaneEngine::Vector2 corner = slot->GetAbsolutePosition();
    hud.world.Input().MouseMotion(static_cast<int>(corner.x + 64.0f), 599 - static_cast<int>(corner.y + 48.0f));
    frames(5);
    EXPECT_EQ(manager.map->GetHoveredSlot(), 0);
    EXPECT_EQ(manager.map->GetTitleLabel()->GetText(), u"Moor Gate");
    EXPECT_EQ(ProfileTest::TakeErrors(), std::vector<std::string>{});
    const std::string mismatch = HudTest::CompareScreen("hud_open_map_hovered_800x600.png");
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

// Hints recharge for the seconds the game hands over (a choice of difficulty), the skip for
// its charge time; in between the button takes no clicks, and a recharge that ends while the
// other face is up leaves that face alone.
TEST(SampleHudTest, AUsedButtonTakesNoClicksUntilItHasRecharged) {
    HudTest::HudWorld hud;
    CopySampleHudData(hud.world.Install());
    hud.Resources().LoadFromFile("data\\ingame_ui\\resources.xml", true);
    GUITools::GUIFontTool fonts;
    GUITools::GUITextTool texts;
    TheGame::UI ui(&texts, hud.world.GUI().GetMiddleLayerWindow(), &hud.Resources(), nullptr, &hud.variables);
    ui.SetSkipChargeTime(45.0f);
    constexpr uint32_t kFrame = 50;
    const auto frame = [&] { ui.Update(false, false, false); };
    // The sample places the buttons for a wide screen; the test's screen is 800 units wide.
    for (const char* path : {TheGame::UI::kHintButton, TheGame::UI::kSkipButton}) {
        ui.GetScene()->GetLayer(path)->GetWindow()->SetPosition({500.0f, 300.0f});
    }
    const auto click = [&](const char* path) {
        const CorvaneEngine::Vector2 corner = ui.GetScene()->GetLayer(path)->GetWindow()->GetAbsolutePosition();
        hud.world.Input().MouseMotion(static_cast<int>(corner.x + 30.0f), 599 - static_cast<int>(corner.y + 30.0f));
        bool pushed = false;
        const auto watch = [&] {
            frame();
            pushed = pushed || ui.IsHintButtonPushed() || ui.IsSkipButtonPushed();
        };
        hud.Frame(kFrame, watch);
        hud.ClickedFrameAtPointer(watch);
        hud.Frame(kFrame, watch);
        return pushed;
    };
    // Long frames while nobody clicks.
    const auto wait = [&](float seconds) { hud.Run(seconds, 2 * kFrame, frame); };

    ui.SetHintButtonMode(TheGame::UI::kHint);
    wait(0.5f);
    ASSERT_TRUE(click(TheGame::UI::kHintButton));
    ui.OnHintUsed(60.0f);
    wait(58.0f);
    EXPECT_FALSE(click(TheGame::UI::kHintButton));
    wait(2.0f);
    EXPECT_TRUE(click(TheGame::UI::kHintButton));

    // The skip recharges while its face is up, and the hint's own recharge ends
    // meanwhile without showing the hint button over the skip.
    ui.OnHintUsed(10.0f);
    ui.SetHintButtonMode(TheGame::UI::kSkip);
    wait(0.5f);
    EXPECT_TRUE(click(TheGame::UI::kSkipButton));
    ui.OnSkipUsed();
    wait(15.0f);
    EXPECT_FALSE(click(TheGame::UI::kHintButton));
    EXPECT_FALSE(click(TheGame::UI::kSkipButton));
    wait(30.0f);
    EXPECT_TRUE(click(TheGame::UI::kSkipButton));
    ui.SetHintButtonMode(TheGame::UI::kHint);
    wait(0.5f);
    EXPECT_TRUE(click(TheGame::UI::kHintButton));
    EXPECT_EQ(ProfileTest::TakeErrors(), std::vector<std::string>{});
}

}  // namespace
