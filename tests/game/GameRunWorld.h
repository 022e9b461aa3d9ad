#pragma once

// The real loader and game in this process on an install folder: headless (SDL's dummy
// drivers), private per-user folders, 16 ms frames on the manual clock, input injected into
// the game's window, GUI y pointing up. The game's 1366 x 768 units are shown in a window of
// 924 x 518 client pixels (the dummy driver's 1024 x 768 desktop is smaller than the game), or,
// on a headless 1920 x 1080 desktop, in a window of the game's own size. A run can be ended
// and the game started again in the same folders.
#include <SDL_mouse.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/MessageManager.h"
#include "engine/core/Vector2.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/GameLogic.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/Game.h"
#include "game/shell/GameLoader.h"
#include "game/shell/GameMainMenu.h"
#include "particles/CEmberRandom.h"
#include "platform/system/Utf8.h"
#include "platform/window/Window.h"
#include "scene/SceneVariableManager.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/game/TypedLetters.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/HalfSizeScreen.h"
#include "tests/support/ScopedEnv.h"

namespace GameRunTest {

namespace fs = std::filesystem;

inline const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";
inline const fs::path kGoldenFolder = fs::path(CORVANE_SOURCE_DIR) / "tests/game/data";
constexpr float kGameWidth = 1366.0f, kGameHeight = 768.0f;
constexpr float kShrunkClientWidth = 924.0f, kShrunkClientHeight = 518.0f;
constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kParticleSeed = 1235;

// The game's window: shrunk to fit the dummy driver's desktop, or as large as the game (one
// client pixel per GUI unit) on a headless desktop made large enough for it.
enum class GameWindow { Shrunk, GameSize };

class GameRunWorld {
public:
    // The per-user folder is named after the distributor the install folder names.
    explicit GameRunWorld(const fs::path& install = kInstall, const std::string& distributor = "sample",
                          GameWindow window = GameWindow::Shrunk) {
        if (window == GameWindow::GameSize) {
            wideDesktop_.emplace(Platform::Window::kHeadlessDesktopVariable, "1920x1080");
            clientWidth_ = kGameWidth;
            clientHeight_ = kGameHeight;
        }
        world.WriteRegistry(false, "Brantwell Games", "Quillmoor 5 CE", "InstallPath", install.string());
        userFolder_ = world.DataHome() / "Brantwell Games" / "Quillmoor 5 CE" / distributor;
        fs::create_directories(userFolder_);
        std::ofstream(userFolder_ / "Quillmoor 5 CE.ini") << "v_fullscreen 0\r\n";
        Start();
    }
    ~GameRunWorld() {
        if (loader_ != nullptr) loader_->Shutdown();
    }
    GameRunWorld(const GameRunWorld&) = delete;
    GameRunWorld& operator=(const GameRunWorld&) = delete;

    TheGame::Game& Game() const { return *game_; }
    // Deletes the game (the loader's shutdown); gives the exit code the program ends with.
    int Stop() {
        input_.reset();
        loader_->Shutdown();
        const int exitCode = loader_->ExitCode();
        loader_.reset();
        game_ = nullptr;
        return exitCode;
    }
    // The player closes the window: the game ends at the end of that frame, and is deleted.
    void CloseWindow() {
        input_->Close();
        EXPECT_TRUE(FramesUntil([] { return CorvaneEngine::Engine::IsExiting(); }, 10)) << "the game did not end";
        Stop();
    }
    // Ends the game if it still runs, then starts it again in the same folders (the same
    // per-user data, configuration and runtime folders), as a player starts it again.
    void Restart() {
        if (loader_ != nullptr) Stop();
        TestSupport::ResetEngineManagers();
        Start();
    }
    // The game's handler of that class.
    template <typename Handler>
    Handler& FindHandler() const {
        for (const auto& handler : game_->GetHandlers()) {
            if (auto* found = dynamic_cast<Handler*>(handler.get())) return *found;
        }
        throw std::runtime_error("the game has no such handler");
    }
    const fs::path& UserFolder() const { return userFolder_; }
    std::string Variable(const std::string& name) const { return game_->GetSharedVariables()->GetVariable(name); }

    // The engine empties its log at the start of every frame: errors are checked after each.
    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            world.Clock().Advance(kFrameMs);
            game_->Frame();
            if (!errorsExpected) ExpectNoErrorInTheLog();
            if (afterEachFrame) afterEachFrame();
        }
    }
    static void ExpectNoErrorInTheLog() {
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << Platform::ToUtf8(message.text);
        }
    }
    // Frames until the condition holds, at most `limit`; whether it came to hold.
    template <typename Condition>
    bool FramesUntil(Condition condition, int limit) {
        for (int frame = 0; frame < limit && !condition(); ++frame) Frames(1);
        return condition();
    }

    // The cursor moves onto the GUI point, then the left button goes down and up, a frame each.
    void ClickAt(float x, float y) {
        MoveTo(x, y);
        Frames(1);
        ClickHere();
    }
    void MoveTo(float x, float y) {
        pointer_ = {x, y};
        pointerX_ = static_cast<int32_t>(std::lround(x * clientWidth_ / kGameWidth));
        pointerY_ = static_cast<int32_t>(std::lround((kGameHeight - y) * clientHeight_ / kGameHeight));
        input_->MouseMotion(pointerX_, pointerY_);
    }
    // The cursor travels to the GUI point as a player's hand moves it: a step of at most
    // `unitsPerFrame` every frame, along the straight line from where it is.
    void GlideTo(float x, float y, float unitsPerFrame = 12.0f) {
        const CorvaneEngine::Vector2 from = pointer_;
        const float length = std::hypot(x - from.x, y - from.y);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / unitsPerFrame)));
        for (int step = 1; step <= steps; ++step) {
            const float done = static_cast<float>(step) / static_cast<float>(steps);
            MoveTo(from.x + (x - from.x) * done, from.y + (y - from.y) * done);
            Frames(1);
        }
    }
    // The left button goes down and up where the cursor is, a frame each.
    void ClickHere() {
        input_->MouseButton(SDL_BUTTON_LEFT, true, pointerX_, pointerY_);
        Frames(1);
        input_->MouseButton(SDL_BUTTON_LEFT, false, pointerX_, pointerY_);
        Frames(2);
    }
    const CorvaneEngine::Vector2& Pointer() const { return pointer_; }
    void Button(bool down) { input_->MouseButton(SDL_BUTTON_LEFT, down, pointerX_, pointerY_); }

    // The middle of a layer of the menu scene, or of the interface scene.
    void ClickMenuLayer(const std::string& path) { ClickWindow(*game_->GetMainMenu()->FindLayerWindow(path)); }
    void ClickInterfaceLayer(const std::string& path) { ClickWindow(*game_->GetInterface()->FindLayerWindow(path)); }
    void ClickWindow(const CorvaneEngine::GUIWindow& window) {
        const CorvaneEngine::Vector2 corner = window.GetAbsolutePosition();
        ClickAt(corner.x + window.GetSize().x / 2.0f, corner.y + window.GetSize().y / 2.0f);
    }

    // The key goes down and up, a frame each.
    void PressKey(SDL_Scancode key) {
        input_->Key(key, true);
        Frames(1);
        input_->Key(key, false);
        Frames(2);
    }

    void Type(const std::string& letters) {
        GameRunTest::TypeLetters(*input_, letters, [this](int count) { Frames(count); });
    }

    // The screen as shown, against the reviewed picture of that name; empty when they match.
    static std::string ScreenProblem(const std::string& golden) {
        CorvaneEngine::Image screen;
        CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
        return TestSupport::CompareWithGolden(kGoldenFolder / golden, TestSupport::HalfSizeScreen(screen), 2);
    }

    // Logos skipped by clicks, then frames until the menu's first window is on screen.
    void SkipLogosToTheMenu() {
        for (int click = 0; click < 4 && Variable("_activate_main_menu").empty(); ++click) {
            ClickAt(10.0f, 10.0f);
            FramesUntil([&] { return !Variable("_activate_main_menu").empty(); }, 120);
        }
        ASSERT_FALSE(Variable("_activate_main_menu").empty());
        Frames(30);
    }

    // A first player's profile through the welcome window: a typed name, then OK.
    void CreateFirstProfile(const std::string& name) {
        ASSERT_EQ(Variable("_engine_track_welcome"), "track");
        Type(name);
        ClickMenuLayer("window_welcome/controls/button_ok");
        Frames(30);
    }

    // "New game" on a profile without a difficulty: the difficulty window it opens takes casual,
    // and the start place begins to load.
    void StartANewCasualGame() {
        ClickMenuLayer("window_main_menu/controls/button_new_game");
        Frames(20);
        ClickMenuLayer("window_difficulty/controls/button_casual");
    }

    // The place on screen once it has loaded and plays; else null.
    TheGame::GameLogic* LoadedPlace() {
        auto* place = dynamic_cast<TheGame::GameLogic*>(*game_->GetCurrentGameLogicSlot());
        return place != nullptr && place->IsLoaded() && Variable("_engine_game_logic_state") == "game" ? place
                                                                                                       : nullptr;
    }

    // From the logos to a first profile's new casual game: its start place once loaded, or
    // null when it did not load.
    TheGame::GameLogic* PlayANewCasualGame(const std::string& name) {
        Frames(60);
        SkipLogosToTheMenu();
        CreateFirstProfile(name);
        StartANewCasualGame();
        FramesUntil([&] { return LoadedPlace() != nullptr; }, 2000);
        return LoadedPlace();
    }

    TestSupport::EngineEnvironment world;
    // Called after every frame, while that frame's log is still there to read.
    std::function<void()> afterEachFrame;
    // Set while the run meets failures on purpose: error lines in the log are then no fault.
    bool errorsExpected = false;

private:
    void Start() {
        // The menu's mist draws its puffs from the particle kit's random numbers.
        EmberParticles::CEmberRandom::Instance().ResetForTesting(kParticleSeed);
        world.Clock().SetAutoStep(1);
        CorvaneEngine::MessageManager::SetFatalErrorFolder(TestSupport::EnginePath(world.Root()));
        loader_ = std::make_unique<TheGame::GameLoader>("");
        game_ = static_cast<TheGame::Game*>(loader_->CreateGame());
        ExpectNoErrorInTheLog();
        // From here on every frame lasts exactly its length.
        world.Clock().SetAutoStep(0);
        input_.emplace(TestSupport::InjectorForEngineWindow());
    }

    std::optional<TestSupport::ScopedEnv> wideDesktop_;
    float clientWidth_ = kShrunkClientWidth, clientHeight_ = kShrunkClientHeight;
    fs::path userFolder_;
    std::unique_ptr<TheGame::GameLoader> loader_;
    TheGame::Game* game_ = nullptr;
    std::optional<Platform::EventInjector> input_;
    int32_t pointerX_ = 0, pointerY_ = 0;
    CorvaneEngine::Vector2 pointer_{0.0f, kGameHeight};
};

}  // namespace GameRunTest
