#pragma once

#include <chrono>

extern "C" {
#include <lua.h>
}

namespace GameTools {

// Keeps C++ exceptions and Lua errors on their own sides of the Lua C frames. Lua 5.1
// raises errors with longjmp, which must neither cross C++ frames with live objects nor
// be crossed by a C++ exception on its way out. So every C function the engine gives Lua
// is wrapped in Guarded: an exception thrown by its body is caught there, kept with the
// state and turned into a Lua error; Call, the engine's protected call, throws the kept
// exception again once Lua has returned, even when a script caught the Lua error.
//
// Bodies raise Lua errors themselves (argument errors, lua_error) only while they hold no
// objects with destructors.
class LuaBoundary {
public:
    // Gives the state the slot that keeps a caught exception; called once per state.
    static void Install(lua_State* state);

    // lua_pcall with no message handler; results as Lua leaves them. When a C function
    // caught an exception during the call, the stack goes back to below the function and
    // its arguments and the exception is thrown here.
    static int Call(lua_State* state, int argumentCount, int resultCount);
    // When the outermost Call running in the state began; false while none runs (or the
    // state has no slot).
    static bool GetCallStart(lua_State* state, std::chrono::steady_clock::time_point& start);

    // Body as a Lua C function that lets no exception out.
    template <lua_CFunction Body>
    static int Guarded(lua_State* state) {
        int results = 0;
        if (Run(state, Body, results)) return results;
        return lua_error(state);  // nothing with a destructor lives in this frame
    }

private:
    // True when the body returned; otherwise the caught exception is kept and its text
    // is on the stack.
    static bool Run(lua_State* state, lua_CFunction body, int& results) noexcept;
};

}  // namespace GameTools
