#pragma once

extern "C" {
#include <lua.h>
}

namespace GameTools {

// Pushes an engine object as a tolua++ user object of the registered type, which Lua
// does not own. Pushes nil for a null object or a type nobody registered, so the stack
// always grows by one.
void PushUserObject(lua_State* state, void* object, const char* luaType);

}  // namespace GameTools
