/*
 * Calls global Lua functions in a scene's scripts, with the scene as the first argument. Each
 * public function wraps its values in a pusher, and CallScript runs that pusher at the moment the
 * arguments belong on the stack. CallScripts does the same for every script of a manager that has
 * the function. A new set of arguments therefore needs only a new pusher and its two wrappers.
 */
#include "game/play/script/ScriptCalls.h"

#include <functional>

extern "C" {
#include <lua.h>
}

#include "scene/SceneScriptManager.h"
#include "tools/LuaScript.h"

namespace TheGame {

namespace {

constexpr char kOnFrame[] = "on_frame";
constexpr char kOnExit[] = "on_exit";

// Pushes the arguments after the scene and gives their count.
using ArgumentPusher = std::function<int(lua_State* state)>;

// Passes the length along, so a text with zero bytes inside reaches Lua whole.
void PushText(lua_State* state, const std::string& text) { lua_pushlstring(state, text.data(), text.size()); }

bool CallScript(const SceneTools::SceneScriptManager& scripts, GameTools::LuaScript& script,
                const std::string& function, const ArgumentPusher& pushArguments) {
    lua_State* state = script.GetState();
    // The height restored at the end: whatever the call leaves behind is dropped, so the stack
    // stays balanced after success and failure alike.
    const int top = lua_gettop(state);
    PushText(state, function);
    // Replaces the name on the stack with the global's value. The raw read bypasses metamethods on
    // the globals table, so a missing global gives nil without running script code.
    lua_rawget(state, LUA_GLOBALSINDEX);
    scripts.PushOwner(state);
    // The 1 counts the scene pushed just before: with OnFrame the sum is 1 + 2 = 3, for the scene,
    // "on_frame" and the seconds.
    const int count = 1 + pushArguments(state);
    const bool called = script.CallFunction(function, count);
    lua_settop(state, top);
    return called;
}

void CallScripts(const SceneTools::SceneScriptManager* scripts, const std::string& function,
                 const ArgumentPusher& pushArguments) {
    if (scripts == nullptr) return;
    for (const auto& [key, script] : scripts->GetScripts()) {
        // A script without the function is skipped here, whereas CallScript itself makes no such
        // check.
        if (script->HasFunction(function)) CallScript(*scripts, *script, function, pushArguments);
    }
}

ArgumentPusher OnFrame(float seconds) {
    return [seconds](lua_State* state) {
        lua_pushstring(state, kOnFrame);
        lua_pushnumber(state, seconds);
        return 2;
    };
}

// Captures both strings by reference, which saves copies but ties the pusher to the caller's
// strings: it must run before they go away, so it may not be stored for later.
ArgumentPusher TwoStrings(const std::string& first, const std::string& second) {
    return [&first, &second](lua_State* state) {
        PushText(state, first);
        PushText(state, second);
        return 2;
    };
}

ArgumentPusher OneString(const std::string& text) {
    return [&text](lua_State* state) {
        PushText(state, text);
        return 1;
    };
}

// Gives 2 although the caller supplies one value, because the "on_exit" text goes in front of it.
// The reference to the text has the same lifetime rule as in TwoStrings.
ArgumentPusher OnExit(const std::string& text) {
    return [&text](lua_State* state) {
        lua_pushstring(state, kOnExit);
        PushText(state, text);
        return 2;
    };
}

ArgumentPusher OneNumber(int32_t number) {
    return [number](lua_State* state) {
        lua_pushnumber(state, number);
        return 1;
    };
}

ArgumentPusher TwoNumbers(float first, float second) {
    return [first, second](lua_State* state) {
        lua_pushnumber(state, first);
        lua_pushnumber(state, second);
        return 2;
    };
}

}  // namespace

bool CallScriptOnFrame(const SceneTools::SceneScriptManager& scripts, GameTools::LuaScript& script,
                       const std::string& function, float seconds) {
    return CallScript(scripts, script, function, OnFrame(seconds));
}

// One pusher serves all the scripts; it runs anew for each, since every call consumes its
// arguments.
void CallScriptsOnFrame(const SceneTools::SceneScriptManager* scripts, const std::string& function, float seconds) {
    CallScripts(scripts, function, OnFrame(seconds));
}

bool CallScriptWithTwoStrings(const SceneTools::SceneScriptManager& scripts, GameTools::LuaScript& script,
                              const std::string& function, const std::string& first, const std::string& second) {
    return CallScript(scripts, script, function, TwoStrings(first, second));
}

void CallScriptsWithTwoStrings(const SceneTools::SceneScriptManager* scripts, const std::string& function,
                               const std::string& first, const std::string& second) {
    CallScripts(scripts, function, TwoStrings(first, second));
}

// An empty text still counts as an argument, so the script receives an empty string and not nil.
bool CallScriptWithString(const SceneTools::SceneScriptManager& scripts, GameTools::LuaScript& script,
                          const std::string& function, const std::string& text) {
    return CallScript(scripts, script, function, OneString(text));
}

void CallScriptsWithString(const SceneTools::SceneScriptManager* scripts, const std::string& function,
                           const std::string& text) {
    CallScripts(scripts, function, OneString(text));
}

bool CallScriptOnExit(const SceneTools::SceneScriptManager& scripts, GameTools::LuaScript& script,
                      const std::string& function, const std::string& text) {
    return CallScript(scripts, script, function, OnExit(text));
}

void CallScriptsOnExit(const SceneTools::SceneScriptManager* scripts, const std::string& function,
                       const std::string& text) {
    CallScripts(scripts, function, OnExit(text));
}

bool CallScriptWithNumber(const SceneTools::SceneScriptManager& scripts, GameTools::LuaScript& script,
                          const std::string& function, int32_t number) {
    return CallScript(scripts, script, function, OneNumber(number));
}

void CallScriptsWithNumber(const SceneTools::SceneScriptManager* scripts, const std::string& function, int32_t number) {
    CallScripts(scripts, function, OneNumber(number));
}

// Takes references, so the manager and the script must both exist.
bool CallScriptWithTwoNumbers(const SceneTools::SceneScriptManager& scripts, GameTools::LuaScript& script,
                              const std::string& function, float first, float second) {
    return CallScript(scripts, script, function, TwoNumbers(first, second));
}

void CallScriptsWithTwoNumbers(const SceneTools::SceneScriptManager* scripts, const std::string& function, float first,
                               float second) {
    CallScripts(scripts, function, TwoNumbers(first, second));
}

}  // namespace TheGame
