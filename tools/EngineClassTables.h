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
//
// Beside the methods, tolua++ keeps its own entries in the table: the functions that free
// an object (".collector", "__gc"), the getters and setters of fields, and its map from
// engine pointers to Lua objects ("tolua_ubox"). A script calling one of them could free
// an object the engine still uses, or free one twice. So neither the stand-in nor an
// object hands them out: read under "__gc" or a name that begins with '.' or "tolua_",
// they give nil.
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
    // The objects of the class read their fields through a filter of the class's own reader.
    static void FilterObjectReads(lua_State* state, int classTableIndex);
    static bool IsHiddenName(lua_State* state, int keyIndex);
    // The stand-in's reader (class table in the upvalue): the class table's entries but the
    // hidden ones.
    static int ReadClassEntry(lua_State* state);
    // An object's reader (the class's own in the upvalue): what it gives, but no function
    // or table under a hidden name.
    static int ReadObjectField(lua_State* state);
    // Replaces class tables held by the table at tableIndex and by the tables under it.
    static void ReplaceBelow(lua_State* state, int tableIndex, int standInsIndex, int seenIndex, int depth);
    static int RefuseChange(lua_State* state);
};

}  // namespace GameTools
