// The real loader and game on the built install folder, clicked through with input injected
// into its window (headless, SDL's dummy drivers, frames of 16 ms on the manual clock): the
// first place is a scene from XML with Lua scripts; a click on the lantern opens the
// lantern's close-up (a child scene hosted by the place), a click on its close button or on
// the veil around it closes it again. The screen is compared with reviewed pictures along
// the way, and nothing in the log is an error.
#include <gtest/gtest.h>

#include <SDL_mouse.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/MessageManager.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "framework/GameBase.h"
#include "game/shell/GameLoader.h"
#include "particles/CEmberRandom.h"
#include "game/shell/SamplePlaceHandler.h"
#include "game/shell/SampleScene.h"
#include "platform/system/Utf8.h"
#include "scene/ScenePlayer.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/HalfSizeScreen.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kParticleSeed = 1235;
const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";
const fs::path kGoldenFolder = fs::path(CORVANE_SOURCE_DIR) / "tests/game/data";
// The game's 1366 x 768 units in a window of 924 x 518 client pixels (the dummy driver's
// desktop is smaller than the game), GUI y pointing up.
constexpr float kGameWidth = 1366.0f, kGameHeight = 768.0f;
constexpr float kClientWidth = 924.0f, kClientHeight = 518.0f;
constexpr uint32_t kFrameMs = 16;

// Centres of what the player clicks, in GUI units.
struct GuiPoint {
    float x, y;
};
constexpr GuiPoint kLantern{960.0f, 150.0f};
constexpr GuiPoint kCloseButton{879.0f, 560.0f};
constexpr GuiPoint kCloseUpLantern{683.0f, 372.0f};
constexpr GuiPoint kVeil{150.0f, 650.0f};

class SamplePlaceClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_.WriteRegistry(false, "Brantwell Games", "Quillmoor 5 CE", "InstallPath", kInstall.string());
        const fs::path user = world_.DataHome() / "Brantwell Games" / "Quillmoor 5 CE" / "sample";
        fs::create_directories(user);
        std::ofstream(user / "Quillmoor 5 CE.ini") << "v_fullscreen 0\r\n";
        // The place's mist draws its puffs from the particle kit's random numbers.
        EmberParticles::CEmberRandom::Instance().ResetForTesting(kParticleSeed);
        loader_ = std::make_unique<TheGame::GameLoader>("");
        game_ = loader_->CreateGame();
        // From here on every frame lasts exactly its length, so the drifting leaves are always
        // in the same place on the same frame.
        world_.Clock().SetAutoStep(0);
        Frames(10);
    }
    void TearDown() override {
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << Platform::ToUtf8(message.text);
        }
        if (loader_ != nullptr) loader_->Shutdown();
    }

    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            world_.Clock().Advance(kFrameMs);
            game_->Frame();
        }
    }

    // The cursor moves onto the point, then the left button goes down and up, a frame each.
    void ClickAt(GuiPoint point) {
        const auto x = static_cast<int32_t>(std::lround(point.x * kClientWidth / kGameWidth));
        const auto y = static_cast<int32_t>(std::lround((kGameHeight - point.y) * kClientHeight / kGameHeight));
        Platform::EventInjector input = TestSupport::InjectorForEngineWindow();
        input.MouseMotion(x, y);
        Frames(1);
        input.MouseButton(SDL_BUTTON_LEFT, true, x, y);
        Frames(1);
        input.MouseButton(SDL_BUTTON_LEFT, false, x, y);
        Frames(1);
    }

    SceneTools::ScenePlayer& Place() const {
        for (const auto& handler : game_->GetHandlers()) {
            if (auto* place = dynamic_cast<TheGame::SamplePlaceHandler*>(handler.get())) return *place->GetScene()->GetPlayer();
        }
        throw std::runtime_error("the game has no sample place");
    }
    // The open close-up, or null.
    const SceneTools::ScenePlayer* CloseUp() const {
        const auto& children = Place().GetChildScenes();
        return children.empty() ? nullptr : children.front().player.get();
    }

    // The screen as shown, against the reviewed picture of that name.
    static std::string ScreenProblem(const std::string& golden) {
        CorvaneEngine::Image screen;
        CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
        return TestSupport::CompareWithGolden(kGoldenFolder / golden, TestSupport::HalfSizeScreen(screen), 2);
    }

    TestSupport::EngineEnvironment world_;
    // Made once the registry names the install folder.
    std::unique_ptr<TheGame::GameLoader> loader_;
    GameFramework::GameBase* game_ = nullptr;
};

TEST_F(SamplePlaceClickTest, TheLanternOpensItsCloseUpWhichItsCloseButtonOrTheVeilCloses) {
    ASSERT_EQ(Place().GetChildScenes().size(), 1u);
    EXPECT_EQ(Place().GetChildScenes().front().layerPath, "closeup");
    EXPECT_EQ(CloseUp(), nullptr);
    EXPECT_EQ(ScreenProblem("first_place_window_462x259.png"), "");

    ClickAt(kLantern);
    ASSERT_NE(CloseUp(), nullptr);
    EXPECT_EQ(CloseUp()->GetName(), "lantern_closeup");
    EXPECT_EQ(Place().GetVariable("_moor_gate_closeup"), "open");
    EXPECT_EQ(ScreenProblem("lantern_closeup_window_462x259.png"), "");

    // The close-up's own lantern is no button; the place's lantern lies under the veil.
    ClickAt(kCloseUpLantern);
    EXPECT_NE(CloseUp(), nullptr);

    ClickAt(kCloseButton);
    EXPECT_EQ(CloseUp(), nullptr);
    EXPECT_EQ(Place().GetVariable("_moor_gate_closeup"), "");
    EXPECT_EQ(ScreenProblem("lantern_closeup_closed_window_462x259.png"), "");

    ClickAt(kLantern);
    EXPECT_NE(CloseUp(), nullptr);
    ClickAt(kVeil);
    EXPECT_EQ(CloseUp(), nullptr);
}

}  // namespace
