/*
 * Gives the options handlers a complete window to work on, with no game running. OptionsWorld
 * first writes the sounds and their list to the install folder, then loads the library from them
 * and builds the scene from the XML strings assembled here. A test passes the result of Access to
 * a handler and from then on moves everything forward through Frame, on which Click and ClickBox
 * are built. The handler reaches the controls through a callback into the current scene and takes
 * its orders from the shared variables, while the test reads the same controls and group volumes
 * directly. Handlers must be destroyed before the world they were given access to.
 */
#pragma once

// The options window on the scene test world: the sound library over generated preview
// sounds, the window's controls in a fixture scene, and the shared variables the scripts
// write. Frames run the GUI input, the handler, the scene and the library in the game's
// order; injected clicks and drags reach the controls through the engine window.

#include "engine/core/Config.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUISlider.h"
#include "game/shell/WindowSceneAccess.h"
#include "tests/platform/audio/AudioTestFiles.h"
#include "tests/support/SceneWorld.h"
#include "tools/SoundLibrary.h"

#include <memory>
#include <string>

namespace OptionsTest {

// The name serves as the opening and the closing tag, so it has to be a valid XML name, and it is
// also the last part of the path SliderControl looks up. The thumb is 20 wide and travels from 0
// to 200, which just fits the slider's width of 220.
inline std::string Slider(const std::string& name, int y) {
    return "<" + name + " type=\"slider\" shader=\"scene/white\" position=\"100 " + std::to_string(y) +
           "\" size=\"220 20\" toddler=\"./thumb\" toddler_min_position=\"0 0\" toddler_max_position=\"200 0\">"
           "<thumb type=\"button\" shader=\"scene/checker\" size=\"20 20\"/></" +
           name + ">";
}

// The side of 30 is what ClickBox relies on when it aims 15 units in from the corner.
inline std::string Box(const std::string& name, int x) {
    return "<" + name + " type=\"check_box\" shader=\"scene/white\" position=\"" + std::to_string(x) +
           " 150\" size=\"30 30\"/>";
}

// The nesting of layer and controls gives the path "window_options/controls/" used by the lookups
// below. Sliders, boxes and buttons are laid out without overlap, so a click lands on one control
// only.
inline std::string OptionsScene() {
    return "<s><animations/><layers><window_options><controls>" + Slider("slider_music", 450) +
           Slider("slider_environment", 400) + Slider("slider_sound", 350) + Slider("slider_voice", 300) +
           Box("fullscreen_check_box", 100) + Box("custom_cursor_check_box", 200) +
           R"(<button_1 type="button" shader="scene/white" position="100 50" size="40 20"/>
              <button_2 type="button" shader="scene/white" position="200 50" size="40 20"/>
              <button_0 type="button" shader="scene/white" position="300 50" size="40 20"/>)"
           "</controls></window_options></layers><maps/></s>";
}

class OptionsWorld {
public:
    // Lies away from 0 and 1, so a return to the default is not mistaken for a slider at either
    // end.
    static constexpr float kDefaultVolume = 0.7f;

    OptionsWorld() {
        using namespace AudioTest;
        constexpr uint32_t kRate = 22050;
        const std::string tone = Wav16(Sine(440, 0.3, kRate, kRate * 4), 1, kRate);
        // All four previews share one tone; tests tell them apart by name. Each file name has to
        // match a file_name in the list written below.
        for (const char* name :
             {"music_volume_slider", "environment_volume_slider", "volume_slider", "voice_volume_slider"}) {
            Authoring::WriteFile(world.Install() / "data/audio" / (std::string(name) + ".wav"), tone);
        }
        // With loop="1" a preview does not end by itself, so a stop seen by a test comes from the
        // handler's fade. The section and entry names together form the lookup name, as in
        // "sounds/music_volume_slider".
        Authoring::WriteFile(world.Install() / "data/audio/audio.xml", R"(<audio><sounds>
            <music_volume_slider file_name="music_volume_slider.wav" loop="1"/>
            <environment_volume_slider file_name="environment_volume_slider.wav" loop="1"/>
            <volume_slider file_name="volume_slider.wav" loop="1"/>
            <voice_volume_slider file_name="voice_volume_slider.wav" loop="1"/>
          </sounds></audio>)");
        // Tests arm this command and read its state, so it has to be registered before a handler
        // runs.
        CorvaneEngine::Config::Instance()->RegisterCommand("g_update_video_mode");
        // The custom cursor registers its switch in the game.
        CorvaneEngine::Config::Instance()->RegisterBool(customCursors_, "1", "ui_custom_cursors", true, false);
        // Comes after the files are written, because Load needs the sound list. All four volumes
        // are the same, so every group starts at the default.
        library =
            std::make_unique<GameTools::SoundLibrary>(kDefaultVolume, kDefaultVolume, kDefaultVolume, kDefaultVolume);
        library->Load();
        scene = std::make_unique<SceneTest::TestScene>(world, OptionsScene());
        // Runs without a callback: the handler, the scene step and the library update begin only
        // with the test's own calls to Frame.
        world.Frame(16);
    }
    // Takes down the scene, then the library, while world is still alive. The reverse order of the
    // members would do the same; keep it that way if they are moved.
    ~OptionsWorld() {
        scene.reset();
        library.reset();
    }

    // The access captures this world and the two flags by pointer, so it is valid only as long as
    // they are. Without a flag the matching callback stays unset.
    TheGame::WindowSceneAccess Access(bool* ready = nullptr, bool* rebuilt = nullptr) {
        TheGame::WindowSceneAccess access;
        access.findLayerWindow = [this](const std::string& path) -> CorvaneEngine::GUIWindow* {
            // Looks in whatever scene is current at the time of the call, so a test may replace
            // scene and the same access finds the new controls. A layer that does not exist gives
            // null.
            SceneTools::SceneLayer* layer = scene->layers->FindLayer("", path);
            return layer != nullptr ? layer->GetWindow() : nullptr;
        };
        access.variables = &variables;
        if (ready != nullptr) access.isReady = [ready] { return *ready; };
        if (rebuilt != nullptr) access.wasRebuilt = [rebuilt] { return *rebuilt; };
        return access;
    }

    // One frame with the handler's update after the GUI input, as the game runs them.
    void Frame(GameFramework::GameHandlerBase& handler, uint32_t milliseconds = 16) {
        // The handler runs before the scene step and the library update, so what it changes in
        // controls, variables and volumes is taken up in the same frame.
        world.Frame(milliseconds, [&] {
            handler.Update();
            scene->Step();
            library->Update();
        });
    }
    void Frames(GameFramework::GameHandlerBase& handler, int count, uint32_t milliseconds = 16) {
        for (int i = 0; i < count; ++i) Frame(handler, milliseconds);
    }

    // Casting to a reference throws std::bad_cast if the control is of another type. The reference
    // belongs to the current scene and must not be kept once that is replaced.
    CorvaneEngine::GUISlider& SliderControl(const std::string& name) {
        return dynamic_cast<CorvaneEngine::GUISlider&>(scene->Window("window_options/controls/" + name));
    }
    CorvaneEngine::GUICheckBox& BoxControl(const std::string& name) {
        return dynamic_cast<CorvaneEngine::GUICheckBox&>(scene->Window("window_options/controls/" + name));
    }
    // The group has to exist in the library, since the result of the search is passed straight on.
    float GroupVolume(const char* group) const { return library->GetGroup(library->FindGroup(group)).volume; }

    // A click at the GUI point: press and release in two frames, pointer placed first.
    void Click(GameFramework::GameHandlerBase& handler, float x, float y) {
        // Turns the GUI's upward y into pointer rows counted from the top of a 600-row window: a
        // box centre at 165 becomes row 434.
        const auto px = static_cast<int32_t>(x), py = static_cast<int32_t>(599.0f - y);
        world.Input().MouseMotion(px, py);
        Frames(handler, 2);
        world.Input().MouseButton(1, true, px, py);
        Frame(handler);
        world.Input().MouseButton(1, false, px, py);
        Frame(handler);
    }
    void ClickBox(GameFramework::GameHandlerBase& handler, const std::string& name) {
        const CorvaneEngine::GUIWindow& box = BoxControl(name);
        // Half of the box's 30 units in each direction, so the click lands in its centre.
        const CorvaneEngine::Vector2 at = box.GetAbsolutePosition();
        Click(handler, at.x + 15.0f, at.y + 15.0f);
    }

    // Declared first and so destroyed last: the constructor writes into its install folder, and
    // the library and the scene are built on top of it.
    SceneTest::SceneWorld world;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<GameTools::SoundLibrary> library;
    std::unique_ptr<SceneTest::TestScene> scene;

private:
    // Handed to RegisterBool for the cursor switch. Tests go through Config and the name
    // "ui_custom_cursors" instead.
    bool* customCursors_ = nullptr;
};

}  // namespace OptionsTest
