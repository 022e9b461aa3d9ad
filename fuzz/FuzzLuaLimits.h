#pragma once

// Script initialisers for the fuzz targets that run scripts: every Lua state gets an
// instruction budget per call of the scripts and an allocator capped at a few megabytes,
// so endless loops and memory bombs end as script errors.
#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace FuzzLua {

constexpr int kHookInterval = 1000;
constexpr long kInstructionBudget = 200000;  // per script call
constexpr long kMemoryCap = 8L << 20;        // bytes per state

// string.rep runs in C, where no instruction is counted: a long repetition is refused.
constexpr const char* kGuardedRep = R"(
local rep = string.rep
string.rep = function(text, count)
  if type(count) == "number" and count * math.max(#tostring(text), 1) > 1000000 then
    error("string.rep: result too long")
  end
  return rep(text, count)
end
)";

struct Limits {
    lua_State* state = nullptr;
    long instructions = 0;
    long bytes = 0;
};

inline Limits& StateLimits() {
    static Limits limits;
    return limits;
}

// Once the budget is spent every instruction raises, so a script that catches the error
// still unwinds to the engine's call.
inline void CountInstructions(lua_State* state, lua_Debug*) {
    Limits& limits = StateLimits();
    limits.instructions += kHookInterval;
    if (limits.instructions > kInstructionBudget) {
        lua_sethook(state, CountInstructions, LUA_MASKCOUNT, 1);
        luaL_error(state, "instruction budget spent");
    }
}

// Whether a Lua or C function runs in the state. The host pushes its arguments and names
// outside any call, where a refused allocation would end the program as real exhaustion
// would; the cap is for what scripts do.
inline bool IsRunningAFunction(lua_State* state) {
    lua_Debug frame;
    return state != nullptr && lua_getstack(state, 0, &frame) != 0;
}

inline void* CappedAllocate(void*, void* block, size_t oldSize, size_t newSize) {
    Limits& limits = StateLimits();
    if (newSize == 0) {
        limits.bytes -= static_cast<long>(oldSize);
        std::free(block);
        return nullptr;
    }
    const long grown = static_cast<long>(newSize) - static_cast<long>(block != nullptr ? oldSize : 0);
    if (grown > 0 && limits.bytes + grown > kMemoryCap && IsRunningAFunction(limits.state)) return nullptr;
    void* moved = std::realloc(block, newSize);
    if (moved != nullptr) limits.bytes += grown;
    return moved;
}

// The initialiser Base with the limits put on every state it initialises.
template <typename Base>
class LimitingInitialiser : public Base {
public:
    template <typename... Arguments>
    explicit LimitingInitialiser(Arguments&&... arguments) : Base(std::forward<Arguments>(arguments)...) {}

    void Initialise(lua_State* state) override {
        Base::Initialise(state);
        StateLimits().state = state;
        StateLimits().bytes = lua_gc(state, LUA_GCCOUNT, 0) * 1024L + lua_gc(state, LUA_GCCOUNTB, 0);
        lua_setallocf(state, CappedAllocate, nullptr);
        lua_sethook(state, CountInstructions, LUA_MASKCOUNT, kHookInterval);
        if (luaL_dostring(state, kGuardedRep) != 0) std::abort();
        states.push_back(state);
    }
    // A fresh budget for the next call of the scripts.
    void Refill() const {
        StateLimits().instructions = 0;
        for (lua_State* state : states) lua_sethook(state, CountInstructions, LUA_MASKCOUNT, kHookInterval);
    }

    std::vector<lua_State*> states;
};

}  // namespace FuzzLua
