// The sample's interface scene and cursors, run over the built data: the five parent
// windows, every cursor picture, the buttons of its windows, and the interface script's
// answers to the loading, pause and credits variables.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameHandlerGameCursor.h"
#include "platform/system/Utf8.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/support/SceneWorld.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace {

namespace fs = std::filesystem;

const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

class SampleInterfaceTest : public ::testing::Test {
protected:
    SampleInterfaceTest() {
        fs::create_directories(world_.Install() / "data" / "scenes");
        for (const char* folder : {"ui", "cursors"}) {
            fs::copy(kInstall / "data" / folder, world_.Install() / "data" / folder, fs::copy_options::recursive);
        }
        fs::copy(kInstall / "data" / "scenes" / "common", world_.Install() / "data" / "scenes" / "common",
                 fs::copy_options::recursive);
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
        for (const char* list : {"data\\ui\\game_ui_resources_loaded.xml", "data\\cursors\\resources.xml",
                                 "data\\scenes\\common\\resources.xml"}) {
            resources_.LoadFromFile(list, true);
        }
        ui_ = std::make_unique<TheGame::GUIGameUI>(nullptr, &store_, nullptr, nullptr, &resources_);
        cursor_ = std::make_unique<TheGame::GUIGameCursor>(&resources_, ui_->GetCursorWindow());
        cursorHandler_ = std::make_unique<TheGame::GameHandlerGameCursor>(ui_.get(), cursor_.get());
        ExpectNoErrors();
    }
    ~SampleInterfaceTest() override {
        cursorHandler_.reset();
        cursor_.reset();
        ui_.reset();
    }

    // The engine empties its log at the start of every frame: errors are checked after each.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world_.Frame(125, [&] {
                ui_->Update();
                cursorHandler_->Update();
            });
            ExpectNoErrors();
        }
    }
    static void ExpectNoErrors() {
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << Platform::ToUtf8(message.text);
        }
    }
    float Alpha(const std::string& layer) const { return ui_->GetScene()->GetLayer(layer)->GetSprite()->GetAlpha(); }
    // A click at the GUI point (x, y) of the 800 x 600 world: the pointer moves there in one
    // frame, the button goes down in the next and up in the third.
    void Click(int x, int y) {
        auto input = world_.Input();
        input.MouseMotion(x, 599 - y);
        Frames(1);
        input.MouseButton(SDL_BUTTON_LEFT, true, x, 599 - y);
        Frames(1);
        input.MouseButton(SDL_BUTTON_LEFT, false, x, 599 - y);
        Frames(1);
    }

    SceneTest::SceneWorld world_;
    GameTools::DataKeeper resources_;
    SceneTools::SceneVariableManager store_;
    std::unique_ptr<TheGame::GUIGameUI> ui_;
    std::unique_ptr<TheGame::GUIGameCursor> cursor_;
    std::unique_ptr<TheGame::GameHandlerGameCursor> cursorHandler_;
};

TEST_F(SampleInterfaceTest, TheInterfaceHasItsParentWindowsAndEveryCursorItsPicture) {
    for (const char* layer :
         {"window_game_logic_bottom", "window_game_logic_upper", "window_cursor", "window_main_menu_bottom",
          "window_credits", "window_menu_button/button", "window_pause", "window_loading"}) {
        EXPECT_NE(ui_->FindLayerWindow(layer), nullptr) << layer;
    }
    // Back to front: the level, the HUD, the main menu, the credits, the cursor; the scene
    // each parents fits in front of it before the next layer.
    const auto layerOf = [&](const char* path) { return ui_->FindLayerWindow(path)->GetLayer(); };
    EXPECT_GT(layerOf("window_game_logic_upper"), layerOf("window_game_logic_bottom") + 2000);
    EXPECT_GT(layerOf("window_menu_button"), layerOf("window_game_logic_upper") + 2000);
    EXPECT_GT(layerOf("window_loading"), layerOf("window_main_menu_bottom") + 3200);
    EXPECT_GT(layerOf("window_credits"), layerOf("window_loading"));
    EXPECT_GT(layerOf("window_cursor"), layerOf("window_credits"));

    Frames(2);
    for (const char* name : {"default", "click", "finger", "loupe", "arrow_forward", "arrow_back", "gears"}) {
        cursor_->SetCursor(name);
        ASSERT_NE(cursor_->GetCurrentRecord(), nullptr) << name;
        EXPECT_EQ(cursor_->GetCurrentRecord()->custom->sprite->GetSize().x, 32.0f) << name;
    }
    Frames(1);
}

TEST_F(SampleInterfaceTest, TheScriptLoadsCreatesAndDestroysPlaces) {
    Frames(1);
    EXPECT_EQ(Alpha("window_loading"), 0.0f);
    store_.SetVariable("_engine_loading_game_logic_data_state", "can_load");
    Frames(4);
    EXPECT_EQ(Alpha("window_loading"), 1.0f);

    store_.SetVariable("_engine_loading_game_logic_data_state", "loaded");
    Frames(1);
    EXPECT_EQ(store_.GetVariable("_engine_create_game_logic"), "1");
    EXPECT_EQ(store_.GetVariable("_engine_loading_game_logic_data_state"), "");
    store_.SetVariable("_engine_create_game_logic", "");
    store_.SetVariable("_engine_is_game_logic_loaded", "1");
    Frames(4);
    EXPECT_EQ(Alpha("window_loading"), 0.0f);
    EXPECT_EQ(store_.GetVariable("_engine_is_game_logic_loaded"), "");

    store_.SetVariable("_engine_game_logic_destroying_state", "start");
    store_.SetVariable("_engine_recreate_game_logic", "1");
    Frames(1);
    EXPECT_EQ(store_.GetVariable("_engine_destroy_game_logic"), "1");
    EXPECT_EQ(store_.GetVariable("_engine_loading_game_logic_data_state"), "") << "not before the destroy";
    store_.SetVariable("_engine_destroy_game_logic", "");
    store_.SetVariable("_engine_game_logic_state", "loading");
    Frames(1);
    EXPECT_EQ(store_.GetVariable("_engine_loading_game_logic_data_state"), "can_load");
    EXPECT_EQ(store_.GetVariable("_engine_recreate_game_logic"), "");
}

TEST_F(SampleInterfaceTest, EscapePausesAPlaceAndAClickOnThePauseWindowResumesIt) {
    store_.SetVariable("_engine_game_logic_state", "game");
    Frames(1);
    store_.SetVariable("_gl_is_escape_pressed", "1");
    Frames(2);
    EXPECT_EQ(store_.GetVariable("_engine_game_logic_state"), "pause");
    EXPECT_EQ(store_.GetVariable("_gl_is_escape_pressed"), "");
    EXPECT_EQ(Alpha("window_pause"), 1.0f);

    Click(400, 300);
    EXPECT_EQ(store_.GetVariable("_engine_game_logic_state"), "game");
    Frames(4);
    EXPECT_EQ(Alpha("window_pause"), 0.0f);

    // The game's own pause (focus lost) shows the window at once.
    store_.SetVariable("_engine_game_logic_state", "pause");
    store_.SetVariable("_engine_pause_window_state", "instant_show");
    Frames(1);
    EXPECT_EQ(Alpha("window_pause"), 1.0f);
    EXPECT_EQ(store_.GetVariable("_engine_pause_window_state"), "");
}

std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every button of the interface's windows (the pause window, the options window and the
// strategy guide) shows, at rest, the main menu's carved plate: the picture of the menu's own
// buttons. The sliders' knobs are no buttons of that kind.
TEST_F(SampleInterfaceTest, EveryButtonOfTheInterfacesWindowsShowsTheMenusCarvedPlate) {
    const std::string plate = FileBytes(kInstall / "data/ui/main_menu/button.png");
    ASSERT_FALSE(plate.empty());
    const std::map<std::string, fs::path> restingPictures = {{"ui/button", "data/ui/button00.png"},
                                                             {"ui/chapter_button", "data/ui/chapter_button00.png"}};
    std::vector<std::string> checked;
    for (const SceneTools::SceneLayer* layer : ui_->GetScene()->GetLayerContainer()->GetLayers()) {
        const std::string& path = layer->GetPath();
        const bool inAWindow = path.rfind("window_pause/", 0) == 0 || path.rfind("window_options/", 0) == 0 ||
                               path.rfind("window_strategy/", 0) == 0;
        const char* type = layer->GetElement()->GetAttribute("type");
        if (!inAWindow || type == nullptr || std::string(type) != "button" || path.ends_with("/thumb")) continue;
        const char* shader = layer->GetElement()->GetAttribute("shader");
        const auto picture = restingPictures.find(shader != nullptr ? shader : "");
        ASSERT_NE(picture, restingPictures.end()) << path << " shows " << (shader != nullptr ? shader : "nothing");
        EXPECT_EQ(FileBytes(kInstall / picture->second), plate) << path;
        checked.push_back(path);
    }
    EXPECT_FALSE(checked.empty());
}

TEST_F(SampleInterfaceTest, TheMenuButtonMovesOutAndTheCreditsCloseWhenTheRollHasFinished) {
    store_.SetVariable("_engine_game_logic_state", "game");  // the button belongs to play
    Frames(4);
    EXPECT_EQ(Alpha("window_menu_button"), 1.0f);
    // A place moves the button itself out and back; the window stays shown.
    ui_->UpdateMenuButton(true);
    Frames(4);
    EXPECT_EQ(Alpha("window_menu_button/button"), 0.0f);
    ui_->UpdateMenuButton(false);
    Frames(4);
    EXPECT_EQ(Alpha("window_menu_button/button"), 1.0f);
    EXPECT_EQ(Alpha("window_menu_button"), 1.0f);

    store_.SetVariable("_is_in_credits_wnd", "final");
    EXPECT_TRUE(ui_->IsFinalCredits());
    ui_->RequestCloseCredits();
    Frames(1);
    EXPECT_FALSE(ui_->IsInCreditsWindow());
    EXPECT_EQ(store_.GetVariable("_need_to_close_credits"), "");
}

}  // namespace
