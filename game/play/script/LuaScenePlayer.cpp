/*
 * Gives scripts their entry to a scene: finding layers, reading frame time and pointer, and adding
 * or removing event listeners. Each method checks self first and then its arguments; a nil scene
 * passes the check, and the method decides what that means. Layers come back as new handles that
 * Lua owns, while listeners go to the registry held by the LuaScenePlayer object. Time and pointer
 * come from engine singletons, with zeros when these do not exist.
 */
#include "game/play/script/LuaScenePlayer.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "game/play/script/EventListenerRegistry.h"
#include "game/play/script/LuaArguments.h"
#include "game/play/script/LuaSceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/ScenePlayerBindings.h"
#include "tools/LuaBoundary.h"
#include "tools/ScriptLimits.h"

namespace TheGame {

namespace {

using GameTools::LuaBoundary;

LuaScenePlayer& Self(lua_State* state, const char* function) {
    return *static_cast<LuaScenePlayer*>(LuaArguments::Self(state, LuaScenePlayer::kLuaType, function));
}

// The scene's layer at the path; none for no scene, an empty path or a path without a layer.
SceneTools::SceneLayer* LayerAt(const SceneTools::ScenePlayer* scene, std::string_view path) {
    if (scene == nullptr || path.empty()) return nullptr;
    // The temporary string ends with this return, before the caller does anything that may raise a
    // Lua error.
    return scene->GetLayer(std::string(path));
}

// (scene, path) -> a new layer handle, path.
int GetLayer(lua_State* state) {
    // Called for its check alone: the method needs no state of the player.
    Self(state, "get_layer");
    const SceneTools::ScenePlayer* scene = LuaArguments::Scene(state, 2, "get_layer");
    const std::string_view path = LuaArguments::OptionalText(state, 3, "get_layer");
    SceneTools::SceneLayer* layer = LayerAt(scene, path);
    // A null layer is wrapped too, so a failed lookup gives a handle whose "is_nil" is true, not
    // an error.
    LuaArguments::PushOwned<LuaSceneLayer>(state, LuaSceneLayer::kLuaType, layer);
    // The view is still good, as argument 3 remains on the stack. A nil or missing path comes back
    // as an empty text.
    LuaArguments::PushText(state, path);
    return 2;
}

int GetElapsedTime(lua_State* state) {
    Self(state, "get_elapsed_time");
    // The scene is checked for its type but has no effect on the result.
    LuaArguments::Scene(state, 2, "get_elapsed_time");
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    // This is the timer manager's frame time; nothing is summed here.
    lua_pushnumber(state, timers != nullptr ? timers->GetFrameTime() : 0.0f);
    return 1;
}

// (scene, x, y) -> the pointer's GUI position.
int GetCursorPosition(lua_State* state) {
    Self(state, "get_cursor_position");
    LuaArguments::Scene(state, 2, "get_cursor_position");
    LuaArguments::Placeholder(state, 3, "get_cursor_position");
    LuaArguments::Placeholder(state, 4, "get_cursor_position");
    const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    const CorvaneEngine::Vector2 pointer = gui != nullptr ? gui->GetMousePosition() : CorvaneEngine::Vector2{};
    lua_pushnumber(state, pointer.x);
    lua_pushnumber(state, pointer.y);
    return 2;
}

// (scene, event, path) -> event, path. A listener that would take the listeners past the
// bound on what scripts keep is refused.
int AddListener(lua_State* state) {
    LuaScenePlayer& self = Self(state, "add_listener");
    SceneTools::ScenePlayer* scene = LuaArguments::Scene(state, 2, "add_listener");
    const std::string_view event = LuaArguments::OptionalText(state, 3, "add_listener");
    const std::string_view path = LuaArguments::OptionalText(state, 4, "add_listener");
    // Comes after the type checks, so a wrong event or path type is reported before a missing
    // scene.
    if (scene == nullptr) LuaArguments::Raise(state, "add_listener", "a listener needs a scene");
    // A path without a layer does not stop the call: the registry then receives a null layer along
    // with the scene. False means the bound refused the listener.
    if (!self.GetRegistry()->AddListener(event, scene, LayerAt(scene, path))) {
        // A plain array, as Raise leaves without running destructors.
        char problem[96];
        std::snprintf(problem, sizeof problem, "listeners would grow past their bound of %s",
                      GameTools::ScriptLimits::DescribeKeptBound().text);
        LuaArguments::Raise(state, "add_listener", problem);
    }
    LuaArguments::PushText(state, event);
    LuaArguments::PushText(state, path);
    return 2;
}

int RemoveListenersByScene(lua_State* state) {
    LuaScenePlayer& self = Self(state, "remove_listeners_by_scene");
    const SceneTools::ScenePlayer* scene = LuaArguments::Scene(state, 2, "remove_listeners_by_scene");
    // With nil or no scene nothing is removed, and no error is raised.
    if (scene != nullptr) self.GetRegistry()->RemoveByScene(scene);
    return 0;
}

constexpr LuaArguments::Method kMethods[] = {
    {"get_layer", LuaBoundary::Guarded<GetLayer>},
    {"get_elapsed_time", LuaBoundary::Guarded<GetElapsedTime>},
    {"get_cursor_position", LuaBoundary::Guarded<GetCursorPosition>},
    {"add_listener", LuaBoundary::Guarded<AddListener>},
    {"remove_listeners_by_scene", LuaBoundary::Guarded<RemoveListenersByScene>},
};
static_assert(std::size(kMethods) == 5);

}  // namespace

void LuaScenePlayer::Register(lua_State* state) {
    tolua_open(state);
    // Declared here because get_layer pushes handles of this type; their methods come from
    // LuaSceneLayer::Register.
    tolua_usertype(state, LuaSceneLayer::kLuaType);
    tolua_usertype(state, kLuaType);
    // Scene checks its argument against this type name, so it is declared along with the others.
    tolua_usertype(state, SceneTools::ScenePlayerBindings::kLuaType);
    // The null collector means this class gives Lua no way to delete a player, unlike the layer
    // handles.
    LuaArguments::RegisterClass(state, "LuaScenePlayer", kLuaType, nullptr, kMethods);
}

}  // namespace TheGame
