#include "tools/ScriptLimits.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/LuaBoundary.h"

namespace GameTools {

namespace {

using Clock = std::chrono::steady_clock;

// Instructions between two looks at the clock: rare enough to cost nothing measurable.
constexpr int kHookInterval = 10000;
// How often a long call asks whether the program is to end (the question may pump the
// window's events).
constexpr std::chrono::milliseconds kExitPollInterval{50};

ScriptLimits::Settings& CurrentSettings() {
    static ScriptLimits::Settings settings;
    return settings;
}

ScriptLimits::ExitRequestPoll& InstalledExitPoll() {
    static ScriptLimits::ExitRequestPoll poll = nullptr;
    return poll;
}

// The function the engine called (the bottom frame of the thread), as text for the error:
// function "<name of a global holding it>", "main chunk", or where it was defined. Pushes nothing.
void DescribeCalledFunction(lua_State* state, char* text, size_t size) {
    lua_Debug frame;
    int level = 0;
    while (lua_getstack(state, level + 1, &frame) != 0) ++level;
    if (lua_getstack(state, level, &frame) == 0) {
        std::snprintf(text, size, "(unknown)");
        return;
    }
    lua_getinfo(state, "Sf", &frame);
    if (std::strcmp(frame.what, "main") == 0) {
        lua_pop(state, 1);
        std::snprintf(text, size, "main chunk");
        return;
    }
    std::snprintf(text, size, "function defined at line %d", frame.linedefined);
    lua_pushnil(state);
    while (lua_next(state, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(state, -2) == LUA_TSTRING && lua_rawequal(state, -1, -3)) {
            std::snprintf(text, size, "function \"%s\"", lua_tostring(state, -2));
            lua_pop(state, 2);
            break;
        }
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
}

}  // namespace

void ScriptLimits::SetSettings(const Settings& settings) { CurrentSettings() = settings; }

ScriptLimits::Settings ScriptLimits::GetSettings() { return CurrentSettings(); }

void ScriptLimits::SetExitRequestPoll(ExitRequestPoll poll) { InstalledExitPoll() = poll; }

ScriptLimits::ScriptLimits() : settings_(CurrentSettings()) {}

lua_State* ScriptLimits::NewState() {
    mainState_ = lua_newstate(Allocate, this);
    if (mainState_ == nullptr) return nullptr;
    lua_atpanic(mainState_, Panic);
    lua_sethook(mainState_, Hook, LUA_MASKCOUNT, kHookInterval);
    return mainState_;
}

// Lua's own allocator with the count kept. Only growth while a function runs is refused:
// the engine's pushes outside a call are unprotected, and a refusal there would end the
// program as real exhaustion does.
void* ScriptLimits::Allocate(void* data, void* block, size_t oldSize, size_t newSize) {
    auto* limits = static_cast<ScriptLimits*>(data);
    const size_t held = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        limits->used_ -= held;
        return nullptr;
    }
    if (newSize > held && !limits->MayGrow(newSize - held)) return nullptr;
    void* moved = std::realloc(block, newSize);
    if (moved != nullptr) limits->used_ = limits->used_ - held + newSize;
    return moved;
}

bool ScriptLimits::MayGrow(size_t grown) const {
    if (used_ + grown <= settings_.memoryCeiling) return true;
    lua_Debug frame;
    return mainState_ == nullptr || lua_getstack(mainState_, 0, &frame) == 0;
}

void ScriptLimits::Hook(lua_State* state, lua_Debug*) {
    void* data = nullptr;
    lua_getallocf(state, &data);
    auto* limits = static_cast<ScriptLimits*>(data);
    if (limits->ShouldEnd(state)) limits->EndCall(state);
}

bool ScriptLimits::ShouldEnd(lua_State* state) {
    Clock::time_point start;
    if (!LuaBoundary::GetCallStart(state, start)) return false;
    if (ending_ != Ending::None) {
        if (start == endedCallStart_) return true;
        ending_ = Ending::None;
        lua_sethook(state, Hook, LUA_MASKCOUNT, kHookInterval);
        lua_sethook(mainState_, Hook, LUA_MASKCOUNT, kHookInterval);
    }
    const Clock::time_point now = Clock::now();
    const Clock::duration running = now - start;
    if (running > settings_.callTimeLimit) {
        ending_ = Ending::TooLong;
    } else if (running > settings_.exitGrace && now - lastExitPoll_ >= kExitPollInterval) {
        lastExitPoll_ = now;
        if (InstalledExitPoll() != nullptr && InstalledExitPoll()()) ending_ = Ending::Exiting;
    }
    if (ending_ == Ending::None) return false;
    endedCallStart_ = start;
    return true;
}

// Until the next call, every instruction of every thread of the state raises the error again,
// so that a script catching it cannot go on. Nothing with a destructor lives here: the error
// leaves by Lua's long jump.
void ScriptLimits::EndCall(lua_State* state) {
    lua_sethook(state, Hook, LUA_MASKCOUNT, 1);
    lua_sethook(mainState_, Hook, LUA_MASKCOUNT, 1);
    char function[160];
    DescribeCalledFunction(state, function, sizeof function);
    char message[320];
    if (ending_ == Ending::TooLong) {
        std::snprintf(message, sizeof message, "script %s ran for more than %lld ms and was ended", function,
                      static_cast<long long>(settings_.callTimeLimit.count()));
    } else {
        std::snprintf(message, sizeof message, "script %s was ended: the program is exiting", function);
    }
    lua_pushstring(state, message);
    lua_error(state);
    std::abort();  // lua_error does not return
}

int ScriptLimits::Panic(lua_State* state) {
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n",
                 lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "?");
    return 0;
}

}  // namespace GameTools
