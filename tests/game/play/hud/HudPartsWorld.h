#pragma once

// The world the HUD's parts are tested in: the scene test world (800 × 600 GUI units, the
// manual clock, injected input), a texts file and a text tool, the HUD's materials under
// "gameplay/ui/..." (white pictures; the strip dark blue, the runes the scene world's checker)
// and scene files written below the install folder.
// Fatal errors are raised as FatalError.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "authoring/WriteFile.h"
#include "engine/core/NativePath.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/quest/QuestSceneSupport.h"
#include "tests/support/SceneWorld.h"
#include "tools/GUITextTool.h"

#include <SDL.h>

namespace HudTest {

using QuestTest::SceneFatalText;

// Compares the software device's screen with the golden picture of that name in
// tests/game/play/data; an empty text when they match.
inline std::string CompareScreen(const std::string& goldenName) {
    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    const uint32_t bytes = screen.GetBits() / 8;
    TestSupport::Picture picture{screen.GetWidth(), screen.GetHeight(), {}};
    // The screen's rows go bottom-up.
    for (uint32_t y = screen.GetHeight(); y-- > 0;) {
        const uint8_t* row = screen.Row(y);
        for (uint32_t x = 0; x < screen.GetWidth(); ++x) {
            const uint8_t* pixel = row + x * bytes;
            picture.pixels.push_back(0xFF000000u | uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2]);
        }
    }
    const std::filesystem::path golden =
        std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/game/play/data" / goldenName;
    return TestSupport::CompareWithGolden(golden, picture, 2);
}

class HudPartsWorld {
public:
    HudPartsWorld() { world.Frame(125); }

    // A file below the install folder, named by its engine path ("data\\a\\b.xml").
    void Write(const std::string& enginePath, const std::string& text) const {
        Authoring::WriteFile(world.Install() / CorvaneEngine::ToNativePath(enginePath), text);
    }

    // The scene world's materials and the HUD's.
    GameTools::DataKeeper& Resources() {
        GameTools::DataKeeper& resources = world.Resources();
        if (!hudMaterials_) {
            world.WritePicture("data/hud/strip.png", {8, 8, std::vector<uint32_t>(64, 0xFF283C5Au)});
            Write("data\\hud\\resources.xml", R"(<resources><gameplay><ui>
                <shader name="comment_box" texture_name="data\hud\strip" alpha_blend="1"/>
                <hint>
                  <shader name="arrow_left" texture_name="data\scene\white" alpha_blend="1"/>
                  <shader name="arrow_right_down" texture_name="data\scene\white" alpha_blend="1"/>
                  <shader name="arrow_up" texture_name="data\scene\white" alpha_blend="1"/>
                  <shader name="arrow_down" texture_name="data\scene\white" alpha_blend="1"/>
                  <shader name="arrow_left_up" texture_name="data\scene\white" alpha_blend="1"/>
                  <shader name="arrow_back" texture_name="data\scene\white" alpha_blend="1"/>
                  <shader name="arrow_forward" texture_name="data\scene\white" alpha_blend="1"/>
                  <shader name="hint_runes" texture_name="data\scene\checker" alpha_blend="1"/>
                </hint>
              </ui></gameplay></resources>)");
            resources.LoadFromFile("data\\hud\\resources.xml", true);
            hudMaterials_ = true;
        }
        return resources;
    }

    // The text tool on a texts file whose body (inside <texts>) is given.
    GUITools::GUITextTool& Texts(const std::string& body) {
        Write("data\\texts\\texts.xml", "<texts language=\"C\"><input_letters letters=\"a\"/>" + body + "</texts>");
        texts_ = std::make_unique<GUITools::GUITextTool>();
        return *texts_;
    }

    // A started scene player on the gameplay variables, from a scene file written first.
    SceneTools::ScenePlayer& Scene(const std::string& xml) {
        Write("data\\hud\\scene.xml", xml);
        scene_ = std::make_unique<SceneTools::ScenePlayer>("data\\hud\\scene.xml", &Resources(),
                                                           world.GUI().GetMiddleLayerWindow(), texts_.get(), nullptr,
                                                           &variables, nullptr, nullptr, false);
        scene_->Start();
        return *scene_;
    }

    // One frame of `milliseconds` game time with the work inside it.
    void Frame(uint32_t milliseconds, const std::function<void()>& work = {}) { world.Frame(milliseconds, work); }
    // Frames of `milliseconds` until `seconds` of game time have passed.
    void Run(float seconds, uint32_t milliseconds, const std::function<void()>& work) {
        const int frames = static_cast<int>(seconds * 1000.0f / static_cast<float>(milliseconds) + 0.5f);
        for (int i = 0; i < frames; ++i) Frame(milliseconds, work);
    }
    // The left button goes down before the next frame and up after it.
    void ClickedFrame(uint32_t milliseconds, const std::function<void()>& work) {
        world.Input().MouseButton(SDL_BUTTON_LEFT, true, 5, 5);
        Frame(milliseconds, work);
        world.Input().MouseButton(SDL_BUTTON_LEFT, false, 5, 5);
    }

    SceneTest::SceneWorld world;
    SceneTools::SceneVariableManager variables;

private:
    bool hudMaterials_ = false;
    std::unique_ptr<GUITools::GUITextTool> texts_;
    std::unique_ptr<SceneTools::ScenePlayer> scene_;
};

}  // namespace HudTest
