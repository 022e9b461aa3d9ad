#pragma once

// The world the scene tests run in: the headless engine (software device, SDL's dummy
// drivers) with its GUI manager at 800 × 600 units and a sprite manager, a temporary install
// folder with generated pictures and the materials made of them, the manual clock, input
// injected into the engine window, and game frames stepped in the game's order. The log
// keeps every line.
//
// Materials of the registry (see Resources): "scene/white", an 8 × 8 white picture that a
// layer's "color" tints, and "scene/checker", a 16 × 16 picture of four coloured quarters
// (red bottom left, green bottom right, blue top left, yellow top right).

#include "authoring/WriteFile.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "scene/SceneAnimation.h"
#include "scene/SceneAnimationContainer.h"
#include "scene/SceneEventManager.h"
#include "scene/SceneHoveredLayers.h"
#include "scene/SceneLayerContainer.h"
#include "scene/SceneLayerContainerState.h"
#include "scene/SceneVariableManager.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"
#include "tools/SpriteManager.h"
#include "tools/XMLParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SceneTest {

class SceneWorld {
public:
    explicit SceneWorld(std::string videoMode = "800x600x32") {
        CorvaneEngine::EngineSettings settings = environment_.Settings();
        settings.videoMode = std::move(videoMode);
        engine_ = std::make_unique<CorvaneEngine::Engine>(settings);
        CorvaneEngine::GUIManager::Instance()->SetVirtualResolution(800.0f, 600.0f);
        GameTools::SpriteManager::Instance(new GameTools::SpriteManager);
        environment_.Clock().SetAutoStep(0);
    }
    // The sprites delete their controls while the GUI manager exists.
    ~SceneWorld() {
        resources_.reset();
        GameTools::SpriteManager::Reset();
        engine_.reset();
    }
    SceneWorld(const SceneWorld&) = delete;
    SceneWorld& operator=(const SceneWorld&) = delete;

    CorvaneEngine::GUIManager& GUI() const { return *CorvaneEngine::GUIManager::Instance(); }
    TestSupport::EngineEnvironment& Environment() { return environment_; }
    std::filesystem::path Install() const { return environment_.InstallFolder(); }

    // A PNG below the install folder; rows are given top-down.
    void WritePicture(const std::string& relative, const TestSupport::Picture& picture) const {
        std::filesystem::create_directories((Install() / relative).parent_path());
        ASSERT_TRUE(TestSupport::SavePng(Install() / relative, picture));
    }

    GameTools::DataKeeper& Resources() {
        if (resources_ != nullptr) return *resources_;
        WritePicture("data/scene/white.png", {8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)});
        TestSupport::Picture checker{16, 16, {}};
        for (uint32_t y = 0; y < 16; ++y) {
            for (uint32_t x = 0; x < 16; ++x) {
                const bool top = y < 8;
                const bool right = x >= 8;
                checker.pixels.push_back(top ? (right ? 0xFFE0D020u : 0xFF2040D0u)
                                             : (right ? 0xFF20B040u : 0xFFD03020u));
            }
        }
        WritePicture("data/scene/checker.png", checker);
        Authoring::WriteFile(Install() / "data/scene/resources.xml", R"(<resources><scene>
            <shader name="white" texture_name="data\scene\white" alpha_blend="1"/>
            <shader name="checker" texture_name="data\scene\checker" alpha_blend="1"/>
          </scene></resources>)");
        resources_ = std::make_unique<GameTools::DataKeeper>();
        resources_->LoadFromFile("data\\scene\\resources.xml", true);
        return *resources_;
    }

    static std::unique_ptr<GameTools::XMLNode<char>> Parse(const std::string& xml) {
        return GameTools::XMLParser().ParseMemory(xml.data(), xml.size(), u"scene.xml");
    }

    // One game frame that lasts `milliseconds` of game time: the GUI's input step, the
    // sprites' hit pass, the scenes' work, the engine's update, the sprites' update pass and
    // the drawing.
    void Frame(uint32_t milliseconds, const std::function<void()>& sceneWork = {}) {
        environment_.Clock().Advance(milliseconds);
        engine_->BeginFrame();
        GameTools::SpriteManager::Instance()->UpdateHitTests();
        if (sceneWork) sceneWork();
        engine_->UpdateSystems();
        GameTools::SpriteManager::Instance()->Update();
        engine_->Render();
        engine_->EndFrame();
    }

    // Mouse motion and buttons go through the engine window's event queue. At 800 × 600 the
    // client pixel (x, y) is the GUI point (x, 599 - y).
    Platform::EventInjector Input() const { return TestSupport::InjectorForEngineWindow(); }

    static std::vector<std::u16string> Log() {
        std::vector<std::u16string> lines;
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages())
            lines.push_back(message.text);
        return lines;
    }
    // How many error lines of this text the log holds.
    static size_t CountErrors(std::u16string_view text) {
        const std::u16string line = u"\n" + std::u16string(text) + u"!";
        size_t count = 0;
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            if (message.kind == CorvaneEngine::MessageManager::kError && message.text == line) ++count;
        }
        return count;
    }

private:
    TestSupport::EngineEnvironment environment_;
    std::unique_ptr<CorvaneEngine::Engine> engine_;
    std::unique_ptr<GameTools::DataKeeper> resources_;
};

// The parts of one scene that layers, events and animations need, built in the scene
// player's order: the layer container under a window of the GUI, its initialisation, the
// named animations and the maps. The scene's registry entries are removed with it.
class TestScene {
public:
    // `texts` is the scene's text database (none by default).
    TestScene(SceneWorld& world, const std::string& xml, CorvaneEngine::GUIWindow* parentWindow = nullptr,
              GUITools::GUITextTool* texts = nullptr)
        : root(SceneWorld::Parse(xml)) {
        if (parentWindow == nullptr) parentWindow = world.GUI().GetMiddleLayerWindow();
        layers = std::make_unique<SceneTools::SceneLayerContainer>(texts, *root, &world.Resources(), &variables,
                                                                   parentWindow);
        layers->InitializeStep();
        animations = std::make_unique<SceneTools::SceneAnimationContainer>(*root);
        layers->LoadMaps(*root, events, *animations);
    }
    ~TestScene() { SceneTools::SceneHoveredLayers::Unregister(Player()); }
    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    // The layer at the path; fails the test when there is none.
    SceneTools::SceneLayer& Layer(std::string_view path) const {
        SceneTools::SceneLayer* layer = layers->FindLayer("", path);
        if (layer == nullptr) throw std::runtime_error("no layer " + std::string(path));
        return *layer;
    }
    CorvaneEngine::GUIWindow& Window(std::string_view path) const { return *Layer(path).GetWindow(); }

    void Fire(std::string_view event, float timeOffset = 0.0f, std::string_view filter = "") const {
        events.Find(event)->Fire(timeOffset, filter);
    }
    // The scene's work in a frame: the layers' frame step, then the hover pass.
    void Step() const {
        layers->Update();
        layers->UpdateHover(Player());
    }
    // Stands for the scene player in the hover registry: each scene has its own address.
    SceneTools::ScenePlayer* Player() const {
        return reinterpret_cast<SceneTools::ScenePlayer*>(const_cast<TestScene*>(this));
    }

    std::unique_ptr<GameTools::XMLNode<char>> root;
    SceneTools::SceneVariableManager variables;
    mutable SceneTools::SceneEventManager events;
    std::unique_ptr<SceneTools::SceneAnimationContainer> animations;
    std::unique_ptr<SceneTools::SceneLayerContainer> layers;
};

}  // namespace SceneTest
