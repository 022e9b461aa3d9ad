/*
 * Carries a list of named objects into a Lua state by generating a Lua function that takes the
 * objects as arguments and stores them in globals; text and call walk the same list and skip the
 * same null objects, which is what matches arguments to parameters.
 */
#include "tools/ScriptInitialiserBase.h"

extern "C" {
#include <lauxlib.h>
}

#include "tools/LuaBoundary.h"
#include "tools/LuaUserObject.h"
#include "tools/ScriptStorageBinding.h"

namespace GameTools {

namespace {

constexpr char kInitVarsFunction[] = "_xxx_init_vars_xxx_";

}  // namespace

void ScriptInitialiserBase::AddVariable(const char* luaType, RegisterFunction registerFunction, const char* name,
                                        void* object) {
    variables_.push_back({luaType != nullptr ? luaType : "", name != nullptr ? name : "", object, registerFunction});
}

void ScriptInitialiserBase::Initialise(lua_State* state) {
    for (const ScriptVariable& variable : variables_) {
        if (variable.registerFunction != nullptr) variable.registerFunction(state);
    }
    ScriptStorageBinding::Register(state);
}

// Objects named a and b give the parameters "_a, _b", the body lines "a = _a" and "b = _b", and
// count 2.
std::string ScriptInitialiserBase::BuildInitVarsFunction(int& count) const {
    std::string parameters;
    std::string body;
    count = 0;
    for (const ScriptVariable& variable : variables_) {
        if (variable.object == nullptr) continue;
        if (count != 0) parameters += ", ";
        parameters += "_" + variable.name;
        body += "\t" + variable.name + " = _" + variable.name + "\n";
        ++count;
    }
    return std::string("function ") + kInitVarsFunction + "(" + parameters + ")\n" + body + "end\n";
}

void ScriptInitialiserBase::CallInitVarsFunction(const std::string& text, lua_State* state, int count) const {
    const int top = lua_gettop(state);
    if (luaL_loadstring(state, text.c_str()) == 0) LuaBoundary::Call(state, 0, 0);
    // Drops the message a failed load leaves on the stack.
    lua_settop(state, top);
    lua_getglobal(state, kInitVarsFunction);
    int pushed = 0;
    for (const ScriptVariable& variable : variables_) {
        // Stopping at count keeps variables added after the text was built from being passed
        // without a parameter.
        if (variable.object == nullptr || pushed == count) continue;
        PushUserObject(state, variable.object, variable.luaType.c_str());
        ++pushed;
    }
    LuaBoundary::Call(state, pushed, 0);
    lua_settop(state, top);
}

}  // namespace GameTools
