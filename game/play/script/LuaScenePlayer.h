#pragma once

extern "C" {
#include <lua.h>
}

namespace TheGame {

class EventListenerRegistry;

// What a place's scripts reach as the global `_corvane_engine` (class "LuaScenePlayer" of
// module "TheGame"): layers of any scene as handles, the frame time, the pointer position,
// and the place's event listeners. Owned by the game logic; Lua never collects it.
//
// Methods, called with a colon: "get_layer" (scene, path), "get_elapsed_time" (scene),
// "get_cursor_position" (scene, x, y), "add_listener" (scene, event, path) and
// "remove_listeners_by_scene" (scene). Their scene argument is a scene or nil;
// "add_listener" needs a scene, and raises a Lua error for a listener that would take the
// listeners past the bound on what scripts keep. Arguments of the wrong type raise a Lua error.
class LuaScenePlayer {
public:
    static constexpr char kLuaType[] = "TheGame::LuaScenePlayer";

    explicit LuaScenePlayer(EventListenerRegistry* registry) : registry_(registry) {}

    EventListenerRegistry* GetRegistry() const { return registry_; }

    // Declares the types and registers the class with its methods.
    static void Register(lua_State* state);

private:
    EventListenerRegistry* registry_;
};

}  // namespace TheGame
