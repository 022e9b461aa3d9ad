// The sample's interface panel, description plate, diary and map as built: the HUD loads
// them on a new profile standing at the moor gate without a line in the log's error list,
// and the open map with the moor gate hovered matches its reviewed frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/DiaryHUD.h"
#include "game/play/HUDManager.h"
#include "game/play/MapHUD.h"
#include "game/play/UI.h"
#include "game/shell/Profile.h"
#include "scene/SceneLayer.h"
#include "tests/game/play/HudPartsWorld.h"
#include "tests/quest/ProfileTestSupport.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"
#include "tools/Sprite2D.h"

namespace {

namespace fs = std::filesystem;

// The sample must already be built into this folder: fs::copy throws when a source folder is
// missing, which fails the test before any check.
const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

TEST(SampleHudTest, TheHudLoadsTheSampleAndShowsTheOpenMap) {
    HudTest::HudPartsWorld hud;
    for (const char* folder : {"data/ingame_ui", "data/score_system", "data/diary", "data/map", "data/fonts",
                               "data/texts", "data/hint_system", "data/cursors"}) {
        // The copy below creates just the last folder of its target path, so the parent "data" has
        // to exist first.
        fs::create_directories(hud.world.Install() / folder);
        // Sample files replace fixture files of the same name; without overwrite_existing the copy
        // would throw on the first one already there.
        fs::copy(kInstall / folder, hud.world.Install() / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    GameTools::DataKeeper& resources = hud.world.Resources();
    resources.LoadFromFile("data\\ingame_ui\\resources.xml", true);
    resources.LoadFromFile("data\\cursors\\resources.xml", true);
    GUITools::GUIFontTool fonts;
    GUITools::GUITextTool texts;
    TheGame::Profile profile(CorvaneEngine::FromNativePath((hud.world.Install() / "user").string()),
                             TheGame::Profile::kCreateNew, u"Tom", false);
    profile.Reset(true);
    // Set before the HUD loads, because the map starts on the place the profile is in.
    profile.GetGameplayState().SetVariable("_current_place", "moor_gate");
    // Drops the errors logged during setup, so that the next check sees those of the HUD's load
    // alone.
    ProfileTest::TakeErrors();

    TheGame::HUDManager manager(nullptr, nullptr, nullptr, &resources, &texts, hud.world.GUI().GetMiddleLayerWindow(),
                                &profile);
    manager.Load();
    EXPECT_EQ(ProfileTest::TakeErrors(), std::vector<std::string>{});
    EXPECT_EQ(manager.map->GetLocations(), (std::vector<std::string>{"moor_gate", "ferry_house"}));
    // One digit for each location in the order checked above: moor_gate is available (1),
    // ferry_house is not (0).
    EXPECT_EQ(manager.variables->GetVariable(Ostrel::MapHUD::kAvailabilityVariable), "10");
    ASSERT_NE(manager.sceneNameLabel, nullptr);

    // Advances the three HUD parts by hand in 20 ms frames; the interface panel is told afresh in
    // each frame whether the map is open.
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
    // Input counts y downwards from the top of the 600-pixel screen while window positions count
    // it upwards, hence 599 - y: a corner at y 200 gives 599 - 248 = 351. The offset of 64, 48
    // moves the pointer off the corner into the picture.
    hud.world.Input().MouseMotion(static_cast<int>(corner.x + 64.0f), 599 - static_cast<int>(corner.y + 48.0f));
    // Hovering is worked out while frames run, so the pointer's move shows in the map only after
    // updates; five frames give it 100 ms.
    frames(5);
    EXPECT_EQ(manager.map->GetHoveredSlot(), 0);
    EXPECT_EQ(manager.map->GetTitleLabel()->GetText(), u"Moor Gate");
    EXPECT_EQ(ProfileTest::TakeErrors(), std::vector<std::string>{});
    // Compares the screen left by the last frame, so no frame may run in between; the returned
    // text is empty on a match and is printed otherwise.
    const std::string mismatch = HudTest::CompareScreen("hud_open_map_hovered_800x600.png");
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
