#include "tools/EngineClassTables.h"

#include <string_view>

extern "C" {
#include <lauxlib.h>
}

namespace GameTools {
namespace {

// Module tables nest a few levels at most; the walk need not follow a script's own tables
// further than that.
constexpr int kDeepestTable = 8;

}  // namespace

void EngineClassTables::Protect(lua_State* state) {
    if (lua_checkstack(state, 6 * kDeepestTable + 8) == 0) return;
    MakeStandIns(state);
    const int standIns = lua_gettop(state);
    NameStandInsAsTheirClasses(state, standIns);
    lua_newtable(state);
    const int seen = lua_gettop(state);
    ReplaceBelow(state, LUA_GLOBALSINDEX, standIns, seen, 0);
    lua_pop(state, 2);
}

// The registry holds each class table under its class's name and, the other way round, the
// name under the table.
void EngineClassTables::MakeStandIns(lua_State* state) {
    lua_newtable(state);
    const int standIns = lua_gettop(state);
    lua_pushnil(state);
    while (lua_next(state, LUA_REGISTRYINDEX) != 0) {
        const int key = lua_gettop(state) - 1;
        if (IsClassTable(state, key, key + 1)) {
            lua_pushvalue(state, key);
            PushStandIn(state, key);
            lua_rawset(state, standIns);
            FilterObjectReads(state, key);
        }
        lua_pop(state, 1);
    }
}

// So that a binding that checks a class table by its name (tolua_isusertable) takes the
// stand-in as the class. Not during the walk over the registry, which a new key would upset.
void EngineClassTables::NameStandInsAsTheirClasses(lua_State* state, int standInsIndex) {
    lua_pushnil(state);
    while (lua_next(state, standInsIndex) != 0) {
        lua_pushvalue(state, -2);
        lua_rawget(state, LUA_REGISTRYINDEX);
        lua_rawset(state, LUA_REGISTRYINDEX);
    }
}

bool EngineClassTables::IsClassTable(lua_State* state, int keyIndex, int valueIndex) {
    if (!lua_istable(state, keyIndex) || lua_type(state, valueIndex) != LUA_TSTRING) return false;
    lua_pushvalue(state, valueIndex);
    lua_rawget(state, LUA_REGISTRYINDEX);
    const bool namedBack = lua_rawequal(state, -1, keyIndex) != 0;
    lua_pop(state, 1);
    return namedBack;
}

void EngineClassTables::PushStandIn(lua_State* state, int classTableIndex) {
    lua_newtable(state);
    const int standIn = lua_gettop(state);
    lua_createtable(state, 0, 3);
    lua_pushvalue(state, classTableIndex);
    lua_pushcclosure(state, ReadClassEntry, 1);
    lua_setfield(state, -2, "__index");
    lua_pushcfunction(state, RefuseChange);
    lua_setfield(state, -2, "__newindex");
    lua_pushvalue(state, standIn);
    lua_setfield(state, -2, "__metatable");
    lua_setmetatable(state, standIn);
    lua_pushstring(state, "__metatable");
    lua_pushvalue(state, standIn);
    lua_rawset(state, classTableIndex);
}

void EngineClassTables::FilterObjectReads(lua_State* state, int classTableIndex) {
    lua_pushliteral(state, "__index");
    lua_rawget(state, classTableIndex);
    if (!lua_isfunction(state, -1)) {
        lua_pop(state, 1);
        return;
    }
    lua_pushcclosure(state, ReadObjectField, 1);
    lua_pushliteral(state, "__index");
    lua_insert(state, -2);
    lua_rawset(state, classTableIndex);
}

bool EngineClassTables::IsHiddenName(lua_State* state, int keyIndex) {
    if (lua_type(state, keyIndex) != LUA_TSTRING) return false;
    size_t size = 0;
    const char* text = lua_tolstring(state, keyIndex, &size);
    const std::string_view name(text, size);
    return name == "__gc" || name.starts_with('.') || name.starts_with("tolua_");
}

int EngineClassTables::ReadClassEntry(lua_State* state) {
    if (IsHiddenName(state, 2)) {
        lua_pushnil(state);
        return 1;
    }
    lua_settop(state, 2);
    lua_gettable(state, lua_upvalueindex(1));
    return 1;
}

// What a script keeps under such a name, in its storage or on an object of its own, is
// neither a function nor a table.
int EngineClassTables::ReadObjectField(lua_State* state) {
    lua_settop(state, 2);
    const bool hidden = IsHiddenName(state, 2);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, 2, 1);
    if (hidden && (lua_isfunction(state, -1) || lua_istable(state, -1))) lua_pushnil(state);
    return 1;
}

void EngineClassTables::ReplaceBelow(lua_State* state, int tableIndex, int standInsIndex, int seenIndex, int depth) {
    lua_pushvalue(state, tableIndex);
    const int table = lua_gettop(state);
    lua_pushvalue(state, table);
    lua_pushboolean(state, 1);
    lua_rawset(state, seenIndex);
    lua_pushnil(state);
    while (lua_next(state, table) != 0) {
        const int key = lua_gettop(state) - 1;
        const int value = key + 1;
        if (lua_istable(state, value)) {
            lua_pushvalue(state, value);
            lua_rawget(state, standInsIndex);
            if (!lua_isnil(state, -1)) {
                lua_pushvalue(state, key);
                lua_insert(state, -2);
                lua_rawset(state, table);  // an existing key: the walk goes on
            } else {
                lua_pop(state, 1);
            }
            lua_pushvalue(state, value);
            lua_rawget(state, seenIndex);
            const bool seen = lua_toboolean(state, -1) != 0;
            lua_pop(state, 1);
            if (!seen && depth < kDeepestTable) ReplaceBelow(state, value, standInsIndex, seenIndex, depth + 1);
        }
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
}

int EngineClassTables::RefuseChange(lua_State* state) {
    return luaL_error(state, "an engine class's table cannot be changed");
}

}  // namespace GameTools
