#include "tools/LuaBoundary.h"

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
    // The engine's protected calls running in the state, and when the outermost began.
    int callDepth = 0;
    std::chrono::steady_clock::time_point callStart{};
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

}  // namespace

void LuaBoundary::Install(lua_State* state) {
    lua_pushlightuserdata(state, const_cast<char*>(&kSlotKey));
    void* memory = lua_newuserdata(state, sizeof(ExceptionSlot));
    new (memory) ExceptionSlot();
    lua_createtable(state, 0, 1);
    lua_pushcfunction(state, DestroySlot);
    lua_setfield(state, -2, "__gc");
    lua_setmetatable(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

int LuaBoundary::Call(lua_State* state, int argumentCount, int resultCount) {
    const int base = lua_gettop(state) - argumentCount - 1;
    ExceptionSlot& slot = FindSlot(state);
    if (slot.callDepth++ == 0) slot.callStart = std::chrono::steady_clock::now();
    const int status = lua_pcall(state, argumentCount, resultCount, 0);
    --slot.callDepth;
    if (slot.pending) {
        std::exception_ptr exception = std::move(slot.pending);
        slot.pending = nullptr;
        lua_settop(state, base);
        std::rethrow_exception(exception);
    }
    return status;
}

bool LuaBoundary::GetCallStart(lua_State* state, std::chrono::steady_clock::time_point& start) {
    const ExceptionSlot* slot = FindOwnSlot(state);
    if (slot == nullptr || slot->callDepth == 0) return false;
    start = slot->callStart;
    return true;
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
