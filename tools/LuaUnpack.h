#pragma once

extern "C" {
#include <lua.h>
}

namespace GameTools {

// The global `unpack` of script states, in place of the base library's. It behaves as Lua
// 5.1's (a table check, i defaulting to 1 and j to the table's length, nil holes given as
// nil, nothing for i > j), but counts the range's values in 64 bits: Lua's own counts them
// in an int whose overflow went unnoticed, so a range past 2^31 values wrote beyond the
// stack. A range longer than the stack can take is refused with Lua's "too many results
// to unpack".
class LuaUnpack {
public:
    // Sets the global `unpack` (without metamethods); after the base library is open.
    static void Register(lua_State* state);

private:
    static int Unpack(lua_State* state);
};

}  // namespace GameTools
