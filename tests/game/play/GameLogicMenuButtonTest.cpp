// The in-game menu button of the interface scene in play: moved out of the way while a dialog
// runs, a full-screen video plays or the scripts hide the interface, and brought back once
// nothing wants it away, each move made once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/gui/GUIWindow.h"
#include "game/play/hud/Dialog.h"
#include "game/play/hud/HUDManager.h"
#include "game/shell/GUIGameUI.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/RequestsProbe.h"
#include "tests/game/shell/InterfaceWorld.h"

namespace {

using PlaceTest::PlaceWorld;
using TheGame::RequestsProbe;

constexpr const char* kTexts = R"(<gameplay><ui><items_list>%Items_Left% of %ITEMS_TOTAL%</items_list></ui>
<map><location_titles><hall>Great Hall</hall></location_titles></map>
<dialogs><intro><p1>One</p1><p2>Two</p2></intro></dialogs></gameplay>)";

class GameLogicMenuButtonTest : public ::testing::Test {
protected:
    GameLogicMenuButtonTest() {
        place_.texts = &place_.Texts(kTexts);
        // The interface scene's menu button fades out over 1 s on its move-out event and back
        // in over 1 s on its return event.
        place_.Write(TheGame::GUIGameUI::kSceneFile, ShellTest::InterfaceScene(ShellTest::kFiveParentLayers));
        place_.WriteScene("hall", "hall", PlaceTest::Square("door", 100, 100));
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml"/>)");
        logic_ = &place_.Enter<RequestsProbe>();
        gameUI_ =
            std::make_unique<TheGame::GUIGameUI>(nullptr, &interfaceStore_, nullptr, nullptr, &place_.Resources());
        logic_->gameUI = gameUI_.get();
        button_ = gameUI_->FindLayerWindow("window_menu_button");
    }
    ~GameLogicMenuButtonTest() override { place_.Leave(); }

    std::string& Var(std::string_view name) { return place_.hud->variables->GetOrCreateVariable(name); }

    // Frames of the dialog and menu-button steps with the interface scene.
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            place_.Frame([&] {
                logic_->UpdateDialogs();
                logic_->UpdateMenuButton();
                gameUI_->Update();
            });
        }
    }

    // Frames until the button is out (or back), then 1.25 s more: enough for one fade to end,
    // while a move repeated every frame would keep restarting it.
    void PlayUntilMoved(bool out) {
        for (int i = 0; i < 40 && gameUI_->IsMenuButtonEnabled() == out; ++i) Play(1);
        Play(10);
    }

    void ExpectOut(bool out) {
        EXPECT_EQ(gameUI_->IsMenuButtonEnabled(), !out);
        EXPECT_EQ(interfaceStore_.GetVariable("_disable_menu"), out ? "1" : "");
        if (out) {
            EXPECT_LT(button_->GetAlpha(), 0.001f);
        } else {
            EXPECT_GT(button_->GetAlpha(), 0.999f);
        }
    }

    PlaceWorld place_;
    SceneTools::SceneVariableManager interfaceStore_;
    std::unique_ptr<TheGame::GUIGameUI> gameUI_;
    RequestsProbe* logic_ = nullptr;
    CorvaneEngine::GUIWindow* button_ = nullptr;
};

TEST_F(GameLogicMenuButtonTest, EachReasonMovesTheButtonOutOnceAndItsEndBringsItBackOnce) {
    const struct {
        const char* what;
        std::function<void()> begin;
        std::function<void()> end;
    } reasons[] = {
        {"a dialog", [&] { Var("_start_dialog") = "intro"; }, [&] { Var("_stop_dialog") = "1"; }},
        {"a playing video", [&] { Var("_fullscreen_video_state") = "playing"; },
         [&] { Var("_fullscreen_video_state") = "stopped"; }},
        {"the interface hidden", [&] { Var("_hide_ui") = "1"; }, [&] { Var("_hide_ui") = ""; }},
    };
    Play(2);
    ExpectOut(false);
    for (const auto& reason : reasons) {
        SCOPED_TRACE(reason.what);
        reason.begin();
        PlayUntilMoved(true);
        ExpectOut(true);
        reason.end();
        PlayUntilMoved(false);
        ExpectOut(false);
    }
    EXPECT_FALSE(place_.hud->dialog->IsActive());
}

TEST_F(GameLogicMenuButtonTest, TheButtonStaysOutUntilTheLastReasonEnds) {
    Var("_hide_ui") = "1";
    Var("_fullscreen_video_state") = "playing";
    PlayUntilMoved(true);
    ExpectOut(true);

    Var("_hide_ui") = "";
    Play(4);
    ExpectOut(true);

    Var("_fullscreen_video_state") = "stopped";
    PlayUntilMoved(false);
    ExpectOut(false);
}

}  // namespace
