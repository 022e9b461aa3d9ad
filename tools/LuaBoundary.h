#pragma once

#include <chrono>

extern "C" {
#include <lua.h>
}

#include "tools/ScriptWatchdog.h"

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
    // The engine's protected calls running in a state: how many, when the outermost
    // began, why the state's limits ended it ("ran for more than ...", empty until they
    // do), and the outermost as the watchdog sees it (the state's script and time limit
    // are filled in by its limits).
    struct CallRecord {
        int depth = 0;
        std::chrono::steady_clock::time_point start{};
        char ending[128] = {};
        ScriptWatchdog::Call watched;
    };

    // Gives the state the slot that keeps a caught exception; called once per state. The
    // slot's call record is returned: it can be used without touching the Lua stack (from
    // an allocator, say) until the state is closed.
    static CallRecord* Install(lua_State* state);

    // lua_pcall with no message handler; results as Lua leaves them. When a C function
    // caught an exception during the call, the stack goes back to below the function and
    // its arguments and the exception is thrown here. A call that the limits ended fails
    // with the error "script <function> <why>" (also when it ended on a refused
    // allocation, which Lua reports as lack of memory). The watchdog knows the function by
    // `name` (the global it was taken from), or by where it is defined.
    static int Call(lua_State* state, int argumentCount, int resultCount, const char* name = nullptr);
    // The ending's error text for the function at the index: "script " + function
    // "<name of a global holding it>", "main chunk" or "function defined at line <n>",
    // + " " + why. Pushes nothing; allocates nothing.
    static void DescribeEnding(lua_State* state, int functionIndex, const char* why, char* text, size_t size);

    // Body as a Lua C function that lets no exception out.
    template <lua_CFunction Body>
    static int Guarded(lua_State* state) {
        int results = 0;
        if (Run(state, Body, results)) return results;
        return lua_error(state);  // nothing with a destructor lives in this frame
    }

private:
    // Where the function at the index is defined: 0 for a main chunk.
    static int LineDefined(lua_State* state, int functionIndex);
    // True when the body returned; otherwise the caught exception is kept and its text
    // is on the stack.
    static bool Run(lua_State* state, lua_CFunction body, int& results) noexcept;
};

}  // namespace GameTools
