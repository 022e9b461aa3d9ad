/*
 * Installs a replacement `unpack` that checks the requested range before it touches the Lua stack,
 * then pushes the table's values in order and returns how many there are.
 */
#include "tools/LuaUnpack.h"

#include <cstdint>
#include <limits>

extern "C" {
#include <lauxlib.h>
}

#include "tools/LuaBoundary.h"

namespace GameTools {

void LuaUnpack::Register(lua_State* state) {
    lua_pushstring(state, "unpack");
    lua_pushcfunction(state, LuaBoundary::Guarded<Unpack>);
    lua_rawset(state, LUA_GLOBALSINDEX);
}

// The arguments are read with Lua's own macros, so they convert as the library's do.
int LuaUnpack::Unpack(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    const int first = luaL_optint(state, 2, 1);
    const int last = luaL_opt(state, luaL_checkint, 3, luaL_getn(state, 1));
    if (first > last) return 0;
    // Widening before the subtraction keeps the count exact: -2147483648 to 2147483647 gives
    // 4294967296, which the next test refuses before anything is cast to int.
    const int64_t count = int64_t{last} - first + 1;
    if (count > std::numeric_limits<int>::max() || !lua_checkstack(state, static_cast<int>(count))) {
        return luaL_error(state, "too many results to unpack");
    }
    for (int64_t offset = 0; offset < count; ++offset) lua_rawgeti(state, 1, static_cast<int>(first + offset));
    return static_cast<int>(count);
}

}  // namespace GameTools
