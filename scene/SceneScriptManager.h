#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/LuaScript.h"

namespace GameTools {
class ScriptInitialiserBase;
}

namespace SceneTools {

class IScriptOwner;

// The Lua scripts of one scene, one Lua state each, by file name without its folder
// (a later script of the same name replaces the earlier). Calls a script function by
// name in every script that defined it when loaded, in key order, with the owner as the
// one argument; script errors are logged, never thrown (fatal engine errors raised
// inside a call still end the program). A function ended for running too long or for
// lack of memory is not called again in the scene (LuaScript::CallFunction).
class SceneScriptManager {
public:
    using ScriptMap = std::map<std::string, std::unique_ptr<GameTools::LuaScript>>;

    explicit SceneScriptManager(IScriptOwner* owner);
    virtual ~SceneScriptManager();
    SceneScriptManager(const SceneScriptManager&) = delete;
    SceneScriptManager& operator=(const SceneScriptManager&) = delete;

    // Loads and runs the script, then sets its global `scene` to the owner.
    void LoadScript(GameTools::ScriptInitialiserBase* initialiser, const std::string& fileName,
                    const std::vector<std::string>& extraFileNames);
    void CallFunction(const std::string& name);
    // Whether some script recorded a global function of that name when it was loaded.
    bool IsFunctionExist(const std::string& name) const;
    // The bytes the scripts' Lua states use, counted in whole kilobytes.
    unsigned GetMemoryUsed() const;

    const ScriptMap& GetScripts() const { return scripts_; }
    IScriptOwner* GetOwner() const { return owner_; }
    // Pushes the owner as a user object of its script type.
    void PushOwner(lua_State* state) const;

    // The key of a script: the name after its last '/', else after its last '\'.
    static std::string MakeScriptKey(std::string_view fileName);

private:
    void SetSceneGlobal(GameTools::LuaScript& script) const;

    IScriptOwner* owner_;
    ScriptMap scripts_;
};

}  // namespace SceneTools
