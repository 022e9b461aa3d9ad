#pragma once

// The interface scene and the custom cursor on the scene test world: a small
// "data\ui\gui_loaded.xml" with the five parent layers and a menu button whose two events
// fade it out and in, a cursor list whose pictures are the world's white material, and the
// game's shared variable store.

#include <memory>
#include <string>

#include "game/shell/GUIGameCursor.h"
#include "game/shell/GUIGameUI.h"
#include "scene/SceneVariableManager.h"
#include "tests/scene/ScenePlayerWorld.h"
#include "tests/scene/SceneTestWorld.h"

namespace ShellTest {

inline std::string InterfaceScene(const std::string& parentLayers) {
    return R"(<gui_loaded>
  <animations><out><fade alpha="1 0" time="1"/></out><back><fade alpha="0 1" time="1"/></back></animations>
  <layers>)" +
           parentLayers + R"(
    <window_menu_button maps="menu_button">
      <button type="button" shader="scene/white" position="10 10" size="40 40"/>
    </window_menu_button>
  </layers>
  <maps><menu_button><on event="game_ui_WindowBase/move_out_menu_button" animation="out"/>
                     <on event="game_ui_WindowBase/return_menu_button" animation="back"/></menu_button></maps>
</gui_loaded>)";
}

inline const std::string kFiveParentLayers = R"(
    <window_game_logic_bottom extra_height="2000"/>
    <window_game_logic_upper extra_height="2000"/>
    <window_cursor/>
    <window_main_menu_bottom extra_height="3200"/>
    <window_credits/>)";

// "default" and "click" 16 x 32 with the hot spot at their top-left corner, "finger" with
// its own resource id and hot spot, then a second "finger" that is ignored, and "loupe".
inline const std::string kCursorList = R"(<cursors>
  <default size="16 32"/>
  <click size="16, 32"/>
  <finger resource_id="120" size="24;24" offset="-4 6"/>
  <finger resource_id="121" size="8 8"/>
  <loupe size="32 32" offset="1.5 -2"/>
</cursors>)";

inline const std::string kCursorResources = R"(<resources><ui><cursors>
  <shader name="default" texture_name="data\scene\white" alpha_blend="1"/>
  <shader name="click" texture_name="data\scene\white" alpha_blend="1"/>
  <shader name="finger" texture_name="data\scene\checker" alpha_blend="1"/>
  <shader name="loupe" texture_name="data\scene\checker" alpha_blend="1"/>
</cursors></ui></resources>)";

class InterfaceWorld : public SceneTest::ScenePlayerWorld {
public:
    explicit InterfaceWorld(const std::string& parentLayers = kFiveParentLayers,
                            const std::string& cursorList = kCursorList) {
        Write("data\\ui\\gui_loaded.xml", InterfaceScene(parentLayers));
        Write("data\\cursors\\cursors.xml", cursorList);
        Write("data\\cursors\\resources.xml", kCursorResources);
        world.Resources().LoadFromFile("data\\cursors\\resources.xml", true);
    }

    std::unique_ptr<TheGame::GUIGameUI> MakeInterface(TheGame::ProfileManager* profiles = nullptr) {
        return std::make_unique<TheGame::GUIGameUI>(nullptr, &store, nullptr, profiles, &world.Resources());
    }
    std::unique_ptr<TheGame::GUIGameCursor> MakeCursor(CorvaneEngine::GUIWindow* parent) {
        return std::make_unique<TheGame::GUIGameCursor>(&world.Resources(), parent);
    }

    SceneTools::SceneVariableManager store;
};

}  // namespace ShellTest
