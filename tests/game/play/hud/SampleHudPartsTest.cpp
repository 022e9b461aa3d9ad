// The sample's score files, HUD pictures and penalty videos as built: the score table and
// pop-up displacement load, every HUD material is registered, and the arrows, a rune ring,
// the comment strip and the penalty video run without a line in the log's error list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "engine/gui/GUIManager.h"
#include "game/play/hud/CommentBox.h"
#include "game/play/hud/HintArrowsManager.h"
#include "game/play/hud/HintRunes.h"
#include "game/play/hud/RapidClickPenalty.h"
#include "game/play/hud/ScoreManager.h"
#include "platform/system/Utf8.h"
#include "tests/game/play/LogLines.h"
#include "tests/game/play/hud/HudPartsWorld.h"
#include "tools/SoundLibrary.h"
#include "tools/VideoPlayer.h"

namespace {

namespace fs = std::filesystem;

// The sample data as installed in the build tree; the test only copies from it.
const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

using PlayTest::ErrorLinesInLog;

TEST(SampleHudPartsTest, ScoreFilesPicturesAndPenaltyVideosServeTheHud) {
    HudTest::HudPartsWorld hud;
    for (const char* folder : {"data/ingame_ui", "data/score_system"}) {
        // The copy comes before the resource loading and the ScoreManager, which read these
        // folders from the test's own install. Without an overwrite option, fs::copy throws if a
        // file is already there.
        fs::create_directories(hud.world.Install() / folder);
        fs::copy(kInstall / folder, hud.world.Install() / folder, fs::copy_options::recursive);
    }
    GameTools::DataKeeper& resources = hud.world.Resources();
    // Emptied before the materials load, so the error check after the constructors covers the
    // loading as well as the building of the parts.
    CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    resources.LoadFromFile("data\\ingame_ui\\resources.xml", true);

    const TheGame::ScoreManager scores;
    EXPECT_EQ(scores.GetItem("chest").points, 250u);
    EXPECT_FALSE(scores.GetItem("chest").isPlate);
    EXPECT_FLOAT_EQ(scores.GetPopupDisplacement().x, 0.0f);
    EXPECT_FLOAT_EQ(scores.GetPopupDisplacement().y, 40.0f);

    CorvaneEngine::GUIWindow* window = hud.world.GUI().CreateWindow(hud.world.GUI().GetMiddleLayerWindow());
    GameTools::SoundLibrary sounds{1.0f, 1.0f, 1.0f, 1.0f};
    TheGame::HintArrowsManager arrows(window, &resources);
    TheGame::HintRunes runes(window, &resources);
    TheGame::CommentBox comment(&resources, window);
    TheGame::RapidClickPenalty penalty(window, &sounds);
    EXPECT_EQ(ErrorLinesInLog(), std::vector<std::string>{});
    EXPECT_TRUE(penalty.GetPlayer()->IsReady());

    runes.SetCentre({400.0f, 300.0f});
    runes.SetRadius(60.0f);
    runes.Start();
    arrows.ShowArrow("arrow_back", {200.0f, 200.0f});
    comment.SetText(u"A comment", 1.0f, true);
    penalty.Start(true);
    // Start(true) asks a library without sounds for the penalty sound, and that request is logged.
    // Emptying the list here leaves only what the frames themselves log.
    CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    // 40 frames of 50 ms make the two-second limit. The loop stops as soon as the penalty is
    // inactive, so the other parts run only as long as it does.
    for (int frame = 0; frame < 40 && penalty.IsActive(); ++frame) {
        hud.Frame(50, [&] {
            runes.Update();
            arrows.UpdateArrow();
            comment.Update();
            penalty.Update();
        });
        // The list is not emptied between frames, so one error line fails this check in its own
        // frame and in those after it; the first failure marks where it arose.
        EXPECT_EQ(ErrorLinesInLog(), std::vector<std::string>{});
    }
    EXPECT_FALSE(penalty.IsActive()) << "the sample's penalty ends within two seconds";
}

}  // namespace
