/*
 * Lets Lua read and write the fields of a ScriptStorage as if it were a table. Register puts Index
 * and NewIndex into the class as its metamethods; both resolve the object in argument 1 first,
 * then the key in argument 2, and NewIndex also picks a setter by the type of argument 3. Errors
 * leave through lua_error, which may jump past C++ destructors, so nothing that needs one should
 * be alive when an error is raised.
 */
#include "tools/ScriptStorageBinding.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include <tolua++.h>

#include "tools/LuaBoundary.h"
#include "tools/ScriptLimits.h"
#include "tools/ScriptStorage.h"

namespace GameTools {

namespace {

// The storage in argument 1; raises tolua++'s argument errors otherwise. Called before
// anything with a destructor exists in the binding.
ScriptStorage& CheckSelf(lua_State* state, const char* typeError, const char* selfError) {
    tolua_Error error;
    // The 0 makes the argument required. This check has to come before the cast below, which takes
    // the pointer as it is.
    if (!tolua_isusertype(state, 1, ScriptStorageBinding::kLuaType, 0, &error)) tolua_error(state, typeError, &error);
    auto* storage = static_cast<ScriptStorage*>(tolua_tousertype(state, 1, nullptr));
    if (storage == nullptr) tolua_error(state, selfError, nullptr);
    return *storage;
}

// Argument 2 as text, as tolua++ reads texts: a number becomes its text, anything else "".
std::string_view KeyOf(lua_State* state) {
    size_t size = 0;
    // lua_tolstring turns a number into text in the stack slot itself, so argument 2 is a string
    // afterwards. The view points into that string and holds only while Lua keeps it, here by its
    // place on the stack.
    const char* key = lua_tolstring(state, 2, &size);
    return key != nullptr ? std::string_view(key, size) : std::string_view();
}

// A Lua number as the storage's 32-bit float; numbers beyond the float range become infinite.
float ToStoredNumber(lua_Number number) {
    // A finite -1e39 becomes minus infinity; infinities and NaN fail isfinite and take the plain
    // cast.
    if (std::isfinite(number) && std::fabs(number) > FLT_MAX) {
        return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(number));
    }
    return static_cast<float>(number);
}

[[noreturn]] void RaiseError(lua_State* state, const char* message) {
    lua_pushstring(state, message);
    lua_error(state);
    std::abort();  // lua_error does not return
}

[[noreturn]] void RaiseOverBound(lua_State* state) {
    const ScriptLimits::SizeText bound = ScriptLimits::DescribeKeptBound();
    lua_pushfstring(state, "storage would grow past its bound of %s", bound.text);
    lua_error(state);
    std::abort();  // lua_error does not return
}

}  // namespace

void ScriptStorageBinding::Register(lua_State* state) {
    tolua_open(state);
    tolua_usertype(state, kLuaType);
    tolua_module(state, nullptr, 0);
    tolua_beginmodule(state, nullptr);
    tolua_module(state, "GameTools", 0);
    tolua_beginmodule(state, "GameTools");
    // The null collector means that collecting a handle deletes no storage. Each beginmodule needs
    // its endmodule, since the pair pushes and pops the table being filled.
    tolua_cclass(state, "ScriptStorage", kLuaType, "", nullptr);
    tolua_beginmodule(state, "ScriptStorage");
    tolua_function(state, "__index", LuaBoundary::Guarded<Index>);
    tolua_function(state, "__newindex", LuaBoundary::Guarded<NewIndex>);
    tolua_endmodule(state);
    tolua_endmodule(state);
    tolua_endmodule(state);
}

int ScriptStorageBinding::Index(lua_State* state) {
    const ScriptStorage& storage =
        CheckSelf(state, "#ferror in function '__index'.", "invalid 'self' in function '__index'");
    const ScriptStorage::Value* value = storage.Find(KeyOf(state));
    if (value == nullptr) {
        lua_pushnil(state);
    } else if (const float* number = std::get_if<float>(value)) {
        lua_pushnumber(state, *number);
    } else if (const bool* boolean = std::get_if<bool>(value)) {
        lua_pushboolean(state, *boolean);
    } else if (const std::string* text = std::get_if<std::string>(value)) {
        lua_pushlstring(state, text->data(), text->size());
    } else {
        // The handle has the same Lua type as its parent, so reading s.a.b runs Index twice, the
        // second time on the nested table.
        tolua_pushusertype(state, std::get<std::unique_ptr<ScriptStorage>>(*value).get(), kLuaType);
    }
    return 1;
}

int ScriptStorageBinding::NewIndex(lua_State* state) {
    ScriptStorage& storage =
        CheckSelf(state, "#ferror in function '__newindex'.", "invalid 'self' in function '__newindex'");
    const std::string_view key = KeyOf(state);
    const int type = lua_type(state, 3);
    // nil is refused as well, so a script cannot remove an entry by assigning nil.
    if (type != LUA_TNUMBER && type != LUA_TBOOLEAN && type != LUA_TSTRING && type != LUA_TTABLE) {
        RaiseError(state, "trying to set value of unknown type to storage");
    }
    // Refused here rather than when the storage is saved, where the whole save would fail.
    if (key.size() > ScriptStorage::kMaxKeyLength) RaiseError(state, "storage key is longer than 254 characters");
    // SetTable gives null for depth as well as for the bound; ruling out depth here leaves the
    // bound as the one meaning of a failed write below.
    if (type == LUA_TTABLE && storage.GetDepth() >= ScriptStorage::kMaxDepth) {
        RaiseError(state, "storage tables nested too deep");
    }

    bool stored = false;
    // lua_isnumber also accepts text that reads as a number, so this case must come before the
    // text case: "12" is stored as the number 12.
    if (lua_isnumber(state, 3)) {
        stored = storage.SetNumber(key, ToStoredNumber(lua_tonumber(state, 3)));
    } else if (type == LUA_TBOOLEAN) {
        stored = storage.SetBoolean(key, lua_toboolean(state, 3) != 0);
    } else if (type == LUA_TSTRING) {
        size_t size = 0;
        const char* text = lua_tolstring(state, 3, &size);
        stored = storage.SetText(key, std::string_view(text, size));
    } else {
        stored = storage.SetTable(key) != nullptr;
    }
    if (!stored) RaiseOverBound(state);
    lua_pushvalue(state, 2);
    return 1;
}

}  // namespace GameTools
