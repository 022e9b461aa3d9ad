/*
 * Looks up the type's metatable and drops it again before pushing, so the result is the one value
 * left on the stack.
 */
#include "tools/LuaUserObject.h"

extern "C" {
#include <lauxlib.h>
}
#include <tolua++.h>

namespace GameTools {

void PushUserObject(lua_State* state, void* object, const char* luaType) {
    luaL_getmetatable(state, luaType);
    const bool registered = lua_istable(state, -1);
    lua_pop(state, 1);
    if (object == nullptr || !registered) {
        lua_pushnil(state);
        return;
    }
    tolua_pushusertype(state, object, luaType);
}

}  // namespace GameTools
