#pragma once

extern "C" {
#include <lua.h>
}

namespace GameTools {

// The table behind each engine class (the metatable of its objects) holds the functions Lua
// calls for those objects, the finaliser among them. Lua runs finalisers with its hooks off,
// out of reach of every script limit, so a script must not be able to put its own function
// there. Once the engine has registered its classes, scripts reach each such table only
// through a read-only stand-in: reading through it works as before (static functions,
// getmetatable of an object), writing to it raises an error, and a raw write changes the
// stand-in alone.
class EngineClassTables {
public:
    // Puts a stand-in in place of every class table held by a table reachable from the
    // globals, and makes getmetatable of every engine object give its class's stand-in.
    static void Protect(lua_State* state);

private:
    // Pushes a table mapping each class table in the registry to its new stand-in.
    static void MakeStandIns(lua_State* state);
    static void NameStandInsAsTheirClasses(lua_State* state, int standInsIndex);
    static bool IsClassTable(lua_State* state, int keyIndex, int valueIndex);
    static void PushStandIn(lua_State* state, int classTableIndex);
    // Replaces class tables held by the table at tableIndex and by the tables under it.
    static void ReplaceBelow(lua_State* state, int tableIndex, int standInsIndex, int seenIndex, int depth);
    static int RefuseChange(lua_State* state);
};

}  // namespace GameTools
