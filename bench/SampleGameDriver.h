#pragma once

// Drives the sample game in a benchmark the way a player does: frames, clicks on GUI points
// and windows, and the way from the logos to the main menu with a first profile.
#include <SDL_mouse.h>
#include <SDL_scancode.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench/BusyPlace.h"
#include "bench/SampleGameWorld.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/Game.h"
#include "game/shell/GameMainMenu.h"
#include "platform/window/EventInjector.h"
#include "platform/window/Window.h"
#include "scene/SceneVariableManager.h"

namespace BenchSupport {

// The busy place written beside the built install folder under a temporary folder of the
// given name, the per-user folders prepared for it, a headless desktop of 1920 × 1080 and a
// window of the game's size.
inline void PrepareBusyPlaceGame(const std::string& folderName) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / folderName;
    fs::remove_all(root);
    BusyPlace::Write(fs::path(CORVANE_BINARY_DIR) / "install", root / "install",
                     fs::path(CORVANE_BINARY_DIR) / "sample" / "embers");
    PrepareSampleGameWorld((folderName + "_user").c_str(), root / "install");
    setenv(Platform::Window::kHeadlessDesktopVariable, "1920x1080", 1);
    const fs::path user = fs::path(getenv("XDG_DATA_HOME")) / "Brantwell Games" / "Quillmoor 5 CE" / "sample";
    fs::create_directories(user);
    std::ofstream(user / "Quillmoor 5 CE.ini") << "v_fullscreen 0\r\n";
}

class SampleGameDriver {
public:
    static constexpr float kGameWidth = 1366.0f, kGameHeight = 768.0f;

    // `frame` advances the clock and runs one game frame.
    SampleGameDriver(TheGame::Game& game, Platform::Window& window, std::function<void()> frame)
        : game_(game), window_(window), input_(window), frame_(std::move(frame)) {}

    std::string Variable(const std::string& name) const { return game_.GetSharedVariables()->GetVariable(name); }
    Platform::EventInjector& Input() { return input_; }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) frame_();
    }

    // The GUI point (y up) in client pixels.
    void MoveTo(float x, float y) {
        const Platform::WindowSize client = window_.ClientSize();
        pointerX_ = static_cast<int32_t>(std::lround(x * static_cast<float>(client.width) / kGameWidth));
        pointerY_ =
            static_cast<int32_t>(std::lround((kGameHeight - y) * static_cast<float>(client.height) / kGameHeight));
        input_.MouseMotion(pointerX_, pointerY_);
    }
    void Button(bool down) { input_.MouseButton(SDL_BUTTON_LEFT, down, pointerX_, pointerY_); }

    void ClickAt(float x, float y) {
        MoveTo(x, y);
        Frames(1);
        Button(true);
        Frames(1);
        Button(false);
        Frames(2);
    }
    void ClickWindow(const CorvaneEngine::GUIWindow& window) {
        const CorvaneEngine::Vector2 corner = window.GetAbsolutePosition();
        ClickAt(corner.x + window.GetSize().x / 2.0f, corner.y + window.GetSize().y / 2.0f);
    }
    void ClickMenuLayer(const std::string& path) { ClickWindow(*game_.GetMainMenu()->FindLayerWindow(path)); }

    // Logos skipped and a first profile named in the welcome window; its OK is clicked.
    void NameAFirstProfile() {
        SkipToTheWelcomeWindow();
        NameTheProfile();
    }
    // Logos skipped until the welcome window, where a first profile is named, has come up.
    void SkipToTheWelcomeWindow() {
        for (int click = 0; click < 4 && Variable("_activate_main_menu").empty(); ++click) {
            ClickAt(10.0f, 10.0f);
            for (int i = 0; i < 120 && Variable("_activate_main_menu").empty(); ++i) Frames(1);
        }
        Frames(30);
    }
    // In the welcome window: a name typed and OK clicked.
    void NameTheProfile() {
        for (const char letter : std::string("bench")) {
            input_.Key(SDL_SCANCODE_A, true);
            input_.Text(std::string(1, letter));
            Frames(1);
            input_.Key(SDL_SCANCODE_A, false);
        }
        Frames(1);
        ClickMenuLayer("window_welcome/controls/button_ok");
    }

    // "New game" in the main menu; a new profile has no difficulty yet and chooses casual in
    // the window that opens, which starts the game.
    void StartANewCasualGame() {
        ClickMenuLayer("window_main_menu/controls/button_new_game");
        Frames(20);
        ClickMenuLayer("window_difficulty/controls/button_casual");
    }

    // A new casual game, and frames until the busy place plays.
    void EnterTheBusyPlace() {
        StartANewCasualGame();
        for (int i = 0; i < 1000 && Variable("_engine_game_logic_state") != "game"; ++i) Frames(1);
        if (Variable("_engine_game_logic_state") != "game") throw std::runtime_error("the busy place did not start");
        Frames(120);
    }

private:
    TheGame::Game& game_;
    Platform::Window& window_;
    Platform::EventInjector input_;
    std::function<void()> frame_;
    int32_t pointerX_ = 0, pointerY_ = 0;
};

}  // namespace BenchSupport
