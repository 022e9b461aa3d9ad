/*
 * Keeps a scene's scripts in separate Lua states and gives each the same owner object. LoadScript
 * builds a script, sets its global `scene` and files it under its short name; CallFunction then
 * goes through the filed scripts and passes the owner as the argument. Both put the Lua stack back
 * to its old top, so repeated calls do not make it grow.
 */
#include "scene/SceneScriptManager.h"

extern "C" {
#include <lauxlib.h>
}

#include "scene/IScriptOwner.h"
#include "scene/ScenePlayerBindings.h"
#include "tools/LuaBoundary.h"
#include "tools/LuaUserObject.h"

namespace SceneTools {

namespace {

constexpr char kChangeSceneChunk[] = "function _change_scene_(_scene) scene = _scene end\n";

// The global's current value, without metamethods a script may have put on the globals.
void PushGlobal(lua_State* state, const std::string& name) {
    // lua_rawget replaces the key with the value, nil when there is none, so the stack grows by
    // one.
    lua_pushlstring(state, name.data(), name.size());
    lua_rawget(state, LUA_GLOBALSINDEX);
}

}  // namespace

// Install only reaches states created after it, so it has to come before the first LoadScript.
SceneScriptManager::SceneScriptManager(IScriptOwner* owner) : owner_(owner) { ScenePlayerBindings::Install(); }

SceneScriptManager::~SceneScriptManager() = default;

void SceneScriptManager::LoadScript(GameTools::ScriptInitialiserBase* initialiser, const std::string& fileName,
                                    const std::vector<std::string>& extraFileNames) {
    auto script = std::make_unique<GameTools::LuaScript>(fileName, extraFileNames, initialiser);
    SetSceneGlobal(*script);
    scripts_[MakeScriptKey(fileName)] = std::move(script);
}

void SceneScriptManager::SetSceneGlobal(GameTools::LuaScript& script) const {
    lua_State* state = script.GetState();
    const int top = lua_gettop(state);
    if (luaL_loadstring(state, kChangeSceneChunk) != 0 || GameTools::LuaBoundary::Call(state, 0, 0) != 0) {
        script.ReportError();
    }
    lua_settop(state, top);
    // Lua expects the function below its argument, so the global is pushed first, then the owner.
    PushGlobal(state, "_change_scene_");
    PushOwner(state);
    if (GameTools::LuaBoundary::Call(state, 1, 0) != 0) script.ReportError();
    lua_settop(state, top);
}

void SceneScriptManager::CallFunction(const std::string& name) {
    for (const auto& [key, script] : scripts_) {
        // HasFunction goes by what was recorded at loading, while PushGlobal reads the present
        // value, which the script may have changed since.
        if (!script->HasFunction(name)) continue;
        lua_State* state = script->GetState();
        const int top = lua_gettop(state);
        PushGlobal(state, name);
        PushOwner(state);
        script->CallFunction(name, 1);
        lua_settop(state, top);
    }
}

bool SceneScriptManager::IsFunctionExist(const std::string& name) const {
    for (const auto& [key, script] : scripts_) {
        if (script->HasFunction(name)) return true;
    }
    return false;
}

unsigned SceneScriptManager::GetMemoryUsed() const {
    unsigned bytes = 0;
    for (const auto& [key, script] : scripts_) {
        // LUA_GCCOUNT gives whole kilobytes: 37 becomes 37888 bytes, and the remainder below a
        // kilobyte is left out.
        bytes += static_cast<unsigned>(lua_gc(script->GetState(), LUA_GCCOUNT, 0)) * 1024u;
    }
    return bytes;
}

void SceneScriptManager::PushOwner(lua_State* state) const {
    // The most derived object's address, which the owner type's bindings take it as.
    void* object = owner_ != nullptr ? dynamic_cast<void*>(owner_) : nullptr;
    GameTools::PushUserObject(state, object, owner_ != nullptr ? owner_->GetScriptTypeName() : "");
}

// The backslash is tried only when there is no '/': "ui\main.lua" gives "main.lua", but
// "a/ui\main.lua" gives "ui\main.lua". Scripts of the same name in different folders share a key.
std::string SceneScriptManager::MakeScriptKey(std::string_view fileName) {
    size_t separator = fileName.rfind('/');
    if (separator == std::string_view::npos) separator = fileName.rfind('\\');
    return std::string(separator == std::string_view::npos ? fileName : fileName.substr(separator + 1));
}

}  // namespace SceneTools
