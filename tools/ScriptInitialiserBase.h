#pragma once

#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

namespace GameTools {

// Lets the game put its own classes and objects into every Lua state the Lua host makes:
// each listed variable may bring a function that registers a Lua class or module, and
// may name an object that becomes a global of the state as a user object of its type.
// The base always registers the script storage class.
class ScriptInitialiserBase {
public:
    using RegisterFunction = void (*)(lua_State* state);

    struct ScriptVariable {
        std::string luaType;
        std::string name;
        void* object = nullptr;
        RegisterFunction registerFunction = nullptr;
    };

    ScriptInitialiserBase() = default;
    virtual ~ScriptInitialiserBase() = default;
    ScriptInitialiserBase(const ScriptInitialiserBase&) = delete;
    ScriptInitialiserBase& operator=(const ScriptInitialiserBase&) = delete;

    // Appends a variable; the object is not owned and must outlive every state that uses it.
    void AddVariable(const char* luaType, RegisterFunction registerFunction, const char* name, void* object);

    // Runs the registration functions in list order, then registers the script storage
    // class. Overrides call this one.
    virtual void Initialise(lua_State* state);

    // The text of the global function "_xxx_init_vars_xxx_" that assigns every variable
    // with an object from its parameter; count is the number of those variables.
    std::string BuildInitVarsFunction(int& count) const;
    // Defines that function in the state and calls it with the objects. Failures leave
    // the variables unset and are not reported.
    void CallInitVarsFunction(const std::string& text, lua_State* state, int count) const;

    const std::vector<ScriptVariable>& GetVariables() const { return variables_; }

private:
    std::vector<ScriptVariable> variables_;
};

}  // namespace GameTools
