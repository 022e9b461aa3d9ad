/*
 * Puts a real main menu on top of small fixture files, so that tests can drive it through store
 * variables and inspect its controls. The constructor writes the files and the font and runs one
 * frame, but builds no menu, which leaves room to prepare files or profiles. MakeMenu must
 * therefore come before Frame, Find or Active, which use the menu, its handler or the profile list
 * without checking. Each Frame then lets the handler update the menu, while Var and Set work on
 * the store the menu was given.
 */
#pragma once

// The main menu on the scene test world: a fixture menu scene with every control the
// profile windows bind (two list rows and a gap), empty resource lists, a text database, a
// font with the letters a to z for the name boxes, the sample's quest files for the
// profiles' gameplays, and a profile list in a "user" folder. Frames run the profiles
// handler before the main-menu handler, as the game orders them.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "authoring/WriteFile.h"
#include "engine/core/NativePath.h"
#include "engine/gui/GUIEditBox.h"
#include "game/shell/GameHandlerMainMenu.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "scene/SceneVariableManager.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/gui/GUITextTestFonts.h"
#include "tests/support/SceneWorld.h"
#include "tools/GUITextTool.h"

namespace ShellTest {

// The row number 02 is left out between name_01 and name_03; that is the gap. Rows are 50 units
// apart, at 150, 100 and 50.
inline const char* const kMenuScene = R"(<main_menu>
  <layers>
    <window_welcome><controls><edit_box><text type="edit_box" position="100 500" size="300 40"/></edit_box></controls></window_welcome>
    <window_create_profile><controls>
      <edit_box><text type="edit_box" position="100 440" size="300 40"/></edit_box>
      <button_0 type="button" shader="scene/white" position="420 440" size="40 40"/>
      <button_1 type="button" shader="scene/white" position="470 440" size="40 40"/>
    </controls></window_create_profile>
    <window_delete_profile><controls><text type="text_label" position="100 380" size="300 40"/></controls></window_delete_profile>
    <window_main_menu><controls><button_profile>
      <profile_name_text type="text_label" position="100 320" size="300 40"/>
    </button_profile></controls></window_main_menu>
    <window_profiles><controls>
      <button_0 type="button" shader="scene/white" position="600 500" size="40 40"/>
      <scroll type="scroll_area" position="500 100" size="280 200"><window_users>
        <name_00 type="button" shader="scene/white" position="0 150" size="200 40"><title type="text_label" size="200 40"/></name_00>
        <name_01 type="button" shader="scene/white" position="0 100" size="200 40"><title type="text_label" size="200 40"/></name_01>
        <name_03 type="button" shader="scene/white" position="0 50" size="200 40"><title type="text_label" size="200 40"/></name_03>
      </window_users></scroll>
    </controls></window_profiles>
  </layers>
  <maps/>
</main_menu>)";

class MainMenuWorld {
public:
    MainMenuWorld() {
        CopySampleQuests();
        Write("data\\ui\\main_menu_resources_loaded.xml", "<resources/>");
        Write("data\\ui\\main_menu_resources_loaded_ce.xml", "<resources/>");
        Write("data\\scenes\\common\\resources.xml", "<resources/>");
        Write(TheGame::GameMainMenu::kSceneFile, kMenuScene);
        // The delete question holds the placeholder twice, so replacing just the first occurrence
        // would show in the text.
        Write("data\\texts\\texts.xml",
              R"(<texts language="C"><input_letters letters="abcdefghijklmnopqrstuvwxyz"/><main_menu>)"
              R"(<welcome><player>player</player></welcome>)"
              R"(<delete_profile><text>Delete %PROFILE_NAME% (%PROFILE_NAME%)?</text></delete_profile>)"
              R"(<profile_name>Hello, %PROFILE_NAME%</profile_name></main_menu></texts>)");
        world.Resources();
        GUITest::InstallFont(world.Install(), "older", GUITest::OlderLetters(), 10.0f, 0.5f);
        world.Frame(125);
    }
    // Taken down against the order of construction: the handler refers to the menu, and the menu
    // was given a plain pointer to the profiles. The text tool and the store are members and last
    // beyond this body.
    ~MainMenuWorld() {
        handler.reset();
        menu.reset();
        profiles.reset();
    }
    MainMenuWorld(const MainMenuWorld&) = delete;
    MainMenuWorld& operator=(const MainMenuWorld&) = delete;

    // Takes a path with backslashes, as the engine writes them, and converts it to the platform's
    // form below the install folder.
    void Write(const std::string& enginePath, const std::string& text) const {
        Authoring::WriteFile(world.Install() / CorvaneEngine::ToNativePath(enginePath), text);
    }

    // The same folder as UserPath, but in the engine's UTF-16 form that ProfileManager takes;
    // UserPath is for looking at the files directly.
    std::u16string UserFolder() { return TestSupport::EnginePath(world.Environment().Root() / "user"); }
    std::filesystem::path UserPath() { return world.Environment().Root() / "user"; }

    // The profile list, the text database and the menu with its handler.
    void MakeMenu() {
        // An existing list is kept, so a test can fill it before the menu is built, or build the
        // menu again over the same profiles.
        if (profiles == nullptr) profiles = std::make_unique<TheGame::ProfileManager>(UserFolder());
        texts = std::make_unique<GUITools::GUITextTool>();
        menu = std::make_unique<TheGame::GameMainMenu>(texts.get(), &store, nullptr, profiles.get(),
                                                       world.GUI().GetMiddleLayerWindow());
        handler = std::make_unique<TheGame::GameHandlerMainMenu>(*menu);
    }

    // Null when no profile is current, so a test can check for that case.
    TheGame::Profile* Active() const { return dynamic_cast<TheGame::Profile*>(profiles->GetCurrentProfile()); }
    const std::string& Var(const std::string& name) const { return store.GetVariable(name); }
    void Set(const std::string& name, const std::string& value) { store.SetVariable(name, value); }

    // One 16 ms frame: the work before the menu (the profiles handler), then the menu.
    void Frame(const std::function<void()>& before = {}) {
        world.Frame(16, [&] {
            // Calling an empty std::function would throw, and the default argument is an empty
            // one.
            if (before) before();
            handler->Update();
        });
    }

    template <typename Control>
    Control& Find(const std::string& path) const {
        // The path must name an existing window, because the result is dereferenced at once. A
        // window of another type makes the cast throw std::bad_cast, which fails the test.
        return dynamic_cast<Control&>(*menu->FindLayerWindow(path));
    }

    SceneTest::SceneWorld world;
    // Declared before the menu, which keeps its address, so it is destroyed after it.
    SceneTools::SceneVariableManager store;
    std::unique_ptr<TheGame::ProfileManager> profiles;
    std::unique_ptr<GUITools::GUITextTool> texts;
    std::unique_ptr<TheGame::GameMainMenu> menu;
    std::unique_ptr<TheGame::GameHandlerMainMenu> handler;

private:
    void CopySampleQuests() const {
        const std::filesystem::path from =
            std::filesystem::path(CORVANE_SOURCE_DIR) / "sample" / "data" / "hint_system";
        const std::filesystem::path to = world.Install() / "data" / "hint_system";
        // Has to come before the copying, since copy_file does not create missing folders.
        std::filesystem::create_directories(to);
        for (const auto& entry : std::filesystem::directory_iterator(from))
            std::filesystem::copy_file(entry.path(), to / entry.path().filename());
    }
};

}  // namespace ShellTest
