/*
 * Checks and converts the arguments of script methods, registers classes with tolua++, and tracks
 * which user objects Lua owns. A failed check leaves through luaL_error, so control does not come
 * back to the method. Ownership lives in a weak-keyed registry table: PushOwned adds an entry
 * through MarkOwned, and Collect deletes an object only after TakeOwned has found and cleared that
 * entry. Each Lua state's registry has its own table, made on first use.
 */
#include "game/play/script/LuaArguments.h"

#include <cmath>
#include <cstdlib>
#include <limits>

extern "C" {
#include <lauxlib.h>
}

#include "scene/ScenePlayerBindings.h"

namespace TheGame {

void* LuaArguments::Self(lua_State* state, const char* luaType, const char* function) {
    tolua_Error error;
    void* object = nullptr;
    if (tolua_isusertype(state, 1, luaType, 0, &error)) object = tolua_tousertype(state, 1, nullptr);
    // Also catches a user object of the right type that TakeOwned has emptied: its pointer is
    // null, so a method called on it raises an error.
    if (object == nullptr) {
        luaL_error(state, "invalid 'self' in function '%s'", function);
        std::abort();  // luaL_error does not return
    }
    return object;
}

void LuaArguments::Raise(lua_State* state, const char* function, const char* problem) {
    luaL_error(state, "error in function '%s': %s", function, problem);
    std::abort();  // luaL_error does not return
}

namespace {

// Absent differs from nil: in a call with two arguments, index 3 is absent, while an explicit nil
// there is present. Boolean relies on this, since it reads nil as false but rejects a missing
// argument.
bool IsAbsent(lua_State* state, int index) { return lua_gettop(state) < index; }

[[noreturn]] void RaiseArgument(lua_State* state, int index, const char* function, const char* expected) {
    luaL_error(state, "error in function '%s': argument #%d is '%s'; '%s' expected", function, index,
               lua_typename(state, lua_type(state, index)), expected);
    std::abort();  // luaL_error does not return
}

}  // namespace

SceneTools::ScenePlayer* LuaArguments::Scene(lua_State* state, int index, const char* function) {
    if (IsAbsent(state, index) || lua_isnil(state, index)) return nullptr;
    tolua_Error error;
    if (!tolua_isusertype(state, index, SceneTools::ScenePlayerBindings::kLuaType, 0, &error)) {
        RaiseArgument(state, index, function, SceneTools::ScenePlayerBindings::kLuaType);
    }
    return static_cast<SceneTools::ScenePlayer*>(tolua_tousertype(state, index, nullptr));
}

std::string_view LuaArguments::OptionalText(lua_State* state, int index, const char* function) {
    if (IsAbsent(state, index) || lua_isnil(state, index)) return {};
    if (!lua_isstring(state, index)) RaiseArgument(state, index, function, "string");
    size_t size = 0;
    // A number is converted to text in its stack slot, so 12 reads as "12". The view points into
    // Lua's own string and holds while that argument stays on the stack; the size keeps embedded
    // zero characters.
    const char* text = lua_tolstring(state, index, &size);
    return std::string_view(text, size);
}

lua_Number LuaArguments::Number(lua_State* state, int index, const char* function) {
    if (IsAbsent(state, index) || !lua_isnumber(state, index)) RaiseArgument(state, index, function, "number");
    return lua_tonumber(state, index);
}

void LuaArguments::Placeholder(lua_State* state, int index, const char* function) {
    // Called for its check alone; the value is dropped.
    if (!IsAbsent(state, index)) Number(state, index, function);
}

bool LuaArguments::Boolean(lua_State* state, int index, const char* function) {
    if (IsAbsent(state, index) || !(lua_isboolean(state, index) || lua_isnil(state, index))) {
        RaiseArgument(state, index, function, "boolean");
    }
    return lua_toboolean(state, index) != 0;
}

uint32_t LuaArguments::TruncatedBits(lua_Number number) {
    const lua_Number truncated = std::trunc(number);
    constexpr lua_Number kLimit = 9.2e18;
    // The negated comparison also catches not-a-number, which fails every comparison. The limit
    // lies just under 2^63, about 9.223e18, so the conversion to int64_t below stays in range.
    if (!(std::fabs(truncated) < kLimit)) return 0;
    // Going through int64_t gives negative numbers defined wrapping: -1.7 truncates to -1 and
    // becomes 4294967295, and 4294967298 becomes 2.
    return static_cast<uint32_t>(static_cast<int64_t>(truncated));
}

float LuaArguments::Float(lua_Number number) {
    if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max()) {
        return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(number));
    }
    // Infinities and not-a-number reach this cast too and keep their kind.
    return static_cast<float>(number);
}

void LuaArguments::RegisterClass(lua_State* state, const char* className, const char* luaType, lua_CFunction collector,
                                 std::span<const Method> methods) {
    // A null name stands for the global table. Each tolua_beginmodule leaves its table on the
    // stack for the declarations that follow, so the three calls need the three tolua_endmodule
    // calls at the end to restore the stack.
    tolua_module(state, nullptr, 0);
    tolua_beginmodule(state, nullptr);
    tolua_module(state, "TheGame", 0);
    tolua_beginmodule(state, "TheGame");
    tolua_cclass(state, className, luaType, "", collector);
    tolua_beginmodule(state, className);
    for (const Method& method : methods) tolua_function(state, method.name, method.function);
    tolua_endmodule(state);
    tolua_endmodule(state);
    tolua_endmodule(state);
}

namespace {

// The registry key of the table of the user objects whose objects Lua owns (weak keys: an
// entry goes with its user object).
const char kOwnedObjectsKey = 0;

}  // namespace

void LuaArguments::PushOwnedObjects(lua_State* state) {
    // The key is the variable's address, which is unique in the process; its value is not used.
    // Nil is pushed when no object has been marked yet.
    lua_pushlightuserdata(state, const_cast<char*>(&kOwnedObjectsKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
}

void LuaArguments::MarkOwned(lua_State* state, int index) {
    // Turns a negative index into an absolute one, because the pushes below move the top: with
    // five values on the stack, -1 becomes 5.
    index = index > 0 ? index : lua_gettop(state) + 1 + index;
    PushOwnedObjects(state);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        lua_newtable(state);
        // Weak keys matter here: with strong ones the table itself would keep each user object
        // alive, and its collector would not run.
        lua_createtable(state, 0, 1);
        lua_pushliteral(state, "k");
        lua_setfield(state, -2, "__mode");
        lua_setmetatable(state, -2);
        lua_pushlightuserdata(state, const_cast<char*>(&kOwnedObjectsKey));
        // Stores a copy in the registry, so the table stays on the stack just as when it already
        // existed.
        lua_pushvalue(state, -2);
        lua_rawset(state, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(state, index);
    lua_pushboolean(state, 1);
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

// Runs as a finaliser too, so it allocates nothing: reading a table and clearing an entry
// do not.
void* LuaArguments::TakeOwned(lua_State* state, const char* luaType) {
    // lua_getmetatable pushes nothing when it returns 0, so this early return leaves the stack
    // balanced.
    if (lua_type(state, 1) != LUA_TUSERDATA || lua_getmetatable(state, 1) == 0) return nullptr;
    luaL_getmetatable(state, luaType);
    // Compares the metatables themselves, so an object of a derived type is refused; the caller
    // casts the pointer to exactly this type.
    const bool ofType = lua_rawequal(state, -1, -2) != 0;
    lua_pop(state, 2);
    if (!ofType) return nullptr;
    PushOwnedObjects(state);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return nullptr;
    }
    lua_pushvalue(state, 1);
    lua_rawget(state, -2);
    const bool owned = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    void** held = static_cast<void**>(lua_touserdata(state, 1));
    void* object = owned ? *held : nullptr;
    if (owned) {
        // Clearing the entry and the pointer together makes a second collection of the same user
        // object find nothing, so the object is deleted once.
        lua_pushvalue(state, 1);
        lua_pushnil(state);
        lua_rawset(state, -3);
        *held = nullptr;
    }
    lua_pop(state, 1);
    return object;
}

void LuaArguments::SetCollector(lua_State* state, const char* luaType, lua_CFunction collector) {
    // Gives nil for an undeclared type, and the collector is then not set; tolua_usertype must
    // come first.
    luaL_getmetatable(state, luaType);
    if (lua_istable(state, -1)) {
        lua_pushstring(state, ".collector");
        lua_pushcfunction(state, collector);
        lua_rawset(state, -3);
    }
    lua_pop(state, 1);
}

}  // namespace TheGame
