// The sample's options window, taken as a template from data\ui\common_windows.xml into a
// scene whose script opens it and reports the OK button: the music slider dragged with
// injected mouse moves on the manual clock, then OK, leaves the new "g_music_volume" in the
// configuration file on disk.
#include "engine/core/Config.h"
#include "engine/core/NativePath.h"
#include "engine/gui/GUISlider.h"
#include "game/shell/GameHandlerOptions.h"
#include "scene/ScenePlayer.h"
#include "tests/scene/ScenePlayerWorld.h"
#include "tools/SoundLibrary.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Plays the options window from slider to disk. A small scene takes the window from the sample's
// template, its script and the options handler talk through one scene variable, and injected mouse
// events work the slider and the OK button. The drag must change the sound group's volume at once,
// and OK must put the same value into the configuration file.
const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

constexpr const char* kScene = R"(<options_test include="ui_includes.xml">
  <scripts><main file_name="options_test.lua"/></scripts>
  <layers><window_options template="common:window_options" visible="1"/></layers>
  <maps/>
</options_test>)";

// The script writes "1" at the start, the handler answers with "track" while it follows the
// window, the click writes "ok", and the handler empties the variable when it is done.
constexpr const char* kScript = R"(
function startup(scene) set_var(scene, '_engine_track_main_menu_options', '1') end
function update(scene)
  if clicked(scene, 'window_options/controls/button_1') then
    set_var(scene, '_engine_track_main_menu_options', 'ok')
  end
end)";

// Reads the file again on each call instead of asking the Config object, so a value that was set
// but not saved is not found.
std::string IniOnDisk() {
    std::ifstream file(CorvaneEngine::ToNativePath(CorvaneEngine::Config::Instance()->GetFullPath()));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(SampleOptionsWindowTest, ADraggedMusicSliderConfirmedWithOkIsSavedInTheConfigurationFile) {
    SceneTest::ScenePlayerWorld world;
    fs::create_directories(world.world.Install() / "data/ui");
    fs::copy(kInstall / "data/ui", world.world.Install() / "data/ui", fs::copy_options::recursive);
    // Loaded before the scene is made, whose window template belongs to the same user interface
    // data.
    world.world.Resources().LoadFromFile("data\\ui\\game_ui_resources_loaded.xml", true);
    world.Write("data\\ui\\options_test.xml", kScene);
    world.Write("data\\ui\\options_test.lua", kScript);
    GameTools::SoundLibrary sounds{1.0f, 1.0f, 1.0f, 1.0f};
    auto scene = world.MakeStarted("data\\ui\\options_test.xml");

    TheGame::WindowSceneAccess access;
    access.findLayerWindow = TheGame::WindowSceneAccess::LayersOf([&] { return scene.get(); });
    access.variables = scene->GetVariables();
    TheGame::GameHandlerOptions handler(sounds, access);
    // The scene runs its script before the handler, so a value the script writes reaches the
    // handler in the same frame.
    auto frames = [&](int count) {
        world.Frames(count, [&] {
            sounds.Update();
            scene->Update();
            handler.Update();
        });
    };
    frames(2);
    ASSERT_EQ(scene->GetVariables()->GetVariable(TheGame::GameHandlerOptions::kTrackVariable), "track");
    // The cast to a reference throws if the layer's window is no slider, so the test fails here
    // rather than further on.
    auto& slider =
        dynamic_cast<CorvaneEngine::GUISlider&>(*scene->GetLayer("window_options/controls/slider_music")->GetWindow());
    ASSERT_EQ(slider.tick, 1000u);

    // The thumb, at the end of the track, is dragged to its middle.
    const CorvaneEngine::Vector2 thumb = slider.GetToddler()->GetAbsolutePosition();
    // Aims 12 units inside the thumb. GUI heights grow upwards and mouse rows downwards, so the
    // height is flipped: a thumb at height 300 gives row 599 - 312 = 287.
    const int32_t x = static_cast<int32_t>(thumb.x + 12.0f), y = static_cast<int32_t>(599.0f - (thumb.y + 12.0f));
    world.world.Input().MouseMotion(x, y);
    frames(2);
    world.world.Input().MouseButton(SDL_BUTTON_LEFT, true, x, y);
    frames(1);
    // Four moves of 25 pixels, a frame after each, so the slider follows the drag as it goes. They
    // end at x - 100, where the button is released.
    for (int step = 1; step <= 4; ++step) {
        world.world.Input().MouseMotion(x - step * 25, y);
        frames(1);
    }
    world.world.Input().MouseButton(SDL_BUTTON_LEFT, false, x - 100, y);
    frames(2);
    EXPECT_NEAR(static_cast<float>(slider.tick), 490.0f, 10.0f);
    // The slider runs to 1000 for full volume, so tick 490 means 0.49.
    const float volume = static_cast<float>(slider.tick) / 1000.0f;
    // Checked before OK is clicked: the music follows the slider during the drag.
    EXPECT_FLOAT_EQ(sounds.GetGroup(sounds.FindGroup("music")).volume, volume);

    const CorvaneEngine::GUIWindow& ok = *scene->GetLayer("window_options/controls/button_1")->GetWindow();
    const CorvaneEngine::Vector2 at = ok.GetAbsolutePosition();
    const int32_t ox = static_cast<int32_t>(at.x + 60.0f), oy = static_cast<int32_t>(599.0f - (at.y + 16.0f));
    world.world.Input().MouseMotion(ox, oy);
    frames(2);
    world.world.Input().MouseButton(SDL_BUTTON_LEFT, true, ox, oy);
    frames(1);
    world.world.Input().MouseButton(SDL_BUTTON_LEFT, false, ox, oy);
    frames(2);
    EXPECT_EQ(scene->GetVariables()->GetVariable(TheGame::GameHandlerOptions::kTrackVariable), "");
    // The expected line uses the Config object's own text, so it matches the file whatever the
    // number's format. The last check ties that text back to the slider.
    std::ostringstream expected;
    expected << "g_music_volume " << CorvaneEngine::Config::Instance()->GetValueAsString("g_music_volume");
    EXPECT_NE(IniOnDisk().find(expected.str()), std::string::npos) << IniOnDisk();
    EXPECT_NEAR(std::stof(CorvaneEngine::Config::Instance()->GetValueAsString("g_music_volume")), volume, 1e-4f);
}

}  // namespace
