#include "tools/LuaBoundary.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"

namespace GameTools {

namespace {

// What a state keeps of an exception until Call throws it again. It lives in a Lua
// userdata, so a Lua error raised while the message is pushed skips no destructor.
struct ExceptionSlot {
    std::exception_ptr pending;
    std::string message;
    LuaBoundary::CallRecord calls;
};

// The registry key of the slot.
const char kSlotKey = 0;

int DestroySlot(lua_State* state) {
    static_cast<ExceptionSlot*>(lua_touserdata(state, 1))->~ExceptionSlot();
    return 0;
}

// The state's own slot, or null.
ExceptionSlot* FindOwnSlot(lua_State* state) {
    lua_pushlightuserdata(state, const_cast<char*>(&kSlotKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    auto* slot = static_cast<ExceptionSlot*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return slot;
}

// The state's slot; states without one share this one.
ExceptionSlot& FindSlot(lua_State* state) {
    if (ExceptionSlot* slot = FindOwnSlot(state)) return *slot;
    static ExceptionSlot shared;
    return shared;
}

std::string MessageOf(const std::exception_ptr& exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const CorvaneEngine::Error& error) {
        return CorvaneEngine::ToNarrowString(error.GetMessage());
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {}
    return "unknown exception";
}

// Names the function at the index after a global holding it, if one does.
void FindGlobalName(lua_State* state, int functionIndex, char* text, size_t size) {
    lua_pushnil(state);
    while (lua_next(state, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(state, -2) == LUA_TSTRING && lua_rawequal(state, -1, functionIndex)) {
            std::snprintf(text, size, "function \"%s\"", lua_tostring(state, -2));
            lua_pop(state, 2);
            return;
        }
        lua_pop(state, 1);
    }
}

}  // namespace

LuaBoundary::CallRecord* LuaBoundary::Install(lua_State* state) {
    lua_pushlightuserdata(state, const_cast<char*>(&kSlotKey));
    void* memory = lua_newuserdata(state, sizeof(ExceptionSlot));
    auto* slot = new (memory) ExceptionSlot();
    lua_createtable(state, 0, 1);
    lua_pushcfunction(state, DestroySlot);
    lua_setfield(state, -2, "__gc");
    lua_setmetatable(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
    return &slot->calls;
}

// A copy of the called function stays below it during the call, to name it should the
// limits end the call.
int LuaBoundary::Call(lua_State* state, int argumentCount, int resultCount, const char* name) {
    const int base = lua_gettop(state) - argumentCount - 1;
    const int function = base + 1;
    ExceptionSlot& slot = FindSlot(state);
    if (slot.calls.depth == 0) {
        slot.calls.watched.function = name;
        slot.calls.watched.line = name != nullptr ? 0 : LineDefined(state, function);
    }
    lua_pushvalue(state, function);
    lua_insert(state, function);
    if (slot.calls.depth++ == 0) {
        slot.calls.start = std::chrono::steady_clock::now();
        slot.calls.ending[0] = '\0';
        ScriptWatchdog::Enter(slot.calls.watched);
    }
    int status = lua_pcall(state, argumentCount, resultCount, 0);
    if (--slot.calls.depth == 0) ScriptWatchdog::Leave(slot.calls.watched);
    if (slot.pending) {
        std::exception_ptr exception = std::move(slot.pending);
        slot.pending = nullptr;
        lua_settop(state, base);
        std::rethrow_exception(exception);
    }
    if (status != 0 && slot.calls.depth == 0 && slot.calls.ending[0] != '\0') {
        char message[320];
        DescribeEnding(state, function, slot.calls.ending, message, sizeof message);
        lua_pop(state, 1);
        lua_pushstring(state, message);
        status = LUA_ERRRUN;
    }
    lua_remove(state, function);
    return status;
}

int LuaBoundary::LineDefined(lua_State* state, int functionIndex) {
    if (!lua_isfunction(state, functionIndex)) return -1;
    lua_Debug debug;
    lua_pushvalue(state, functionIndex);
    lua_getinfo(state, ">S", &debug);
    return std::strcmp(debug.what, "main") == 0 ? 0 : debug.linedefined;
}

void LuaBoundary::DescribeEnding(lua_State* state, int functionIndex, const char* why, char* text, size_t size) {
    if (functionIndex < 0) functionIndex = lua_gettop(state) + 1 + functionIndex;
    char function[160] = "(unknown)";
    if (lua_isfunction(state, functionIndex)) {
        lua_Debug debug;
        lua_pushvalue(state, functionIndex);
        lua_getinfo(state, ">S", &debug);
        if (std::strcmp(debug.what, "main") == 0) {
            std::snprintf(function, sizeof function, "main chunk");
        } else {
            std::snprintf(function, sizeof function, "function defined at line %d", debug.linedefined);
            FindGlobalName(state, functionIndex, function, sizeof function);
        }
    }
    std::snprintf(text, size, "script %s %s", function, why);
}

bool LuaBoundary::Run(lua_State* state, lua_CFunction body, int& results) noexcept {
    ExceptionSlot& slot = FindSlot(state);
    // After an exception the script only unwinds: no other engine call runs meanwhile.
    if (!slot.pending) {
        try {
            results = body(state);
            return true;
        } catch (...) {
            slot.pending = std::current_exception();
            try {
                slot.message = MessageOf(slot.pending);
            } catch (...) {
                slot.message.clear();
            }
        }
    }
    lua_pushlstring(state, slot.message.data(), slot.message.size());
    return false;
}

}  // namespace GameTools
