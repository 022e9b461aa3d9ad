#include "tools/ScriptLimits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/system/StandardError.h"
#include "tools/LuaBoundary.h"

namespace GameTools {

namespace {

using Clock = std::chrono::steady_clock;

// Instructions between two looks at the clock: rare enough to cost nothing measurable.
constexpr int kHookInterval = 10000;
// Allocations, or bytes grown, between two looks at the clock from the allocator: a loop
// of heavy library calls runs few instructions.
constexpr unsigned kAllocationsPerLook = 64;
constexpr size_t kGrowthPerLook = size_t{4} << 20;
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

}  // namespace

void ScriptLimits::SetSettings(const Settings& settings) { CurrentSettings() = settings; }

ScriptLimits::Settings ScriptLimits::GetSettings() { return CurrentSettings(); }

ScriptLimits::SizeText ScriptLimits::DescribeSize(size_t bytes) {
    constexpr size_t kMebibyte = size_t{1} << 20;
    SizeText size{};
    if (bytes != 0 && bytes % kMebibyte == 0) {
        std::snprintf(size.text, sizeof size.text, "%zu MiB", bytes / kMebibyte);
    } else {
        std::snprintf(size.text, sizeof size.text, "%zu bytes", bytes);
    }
    return size;
}

bool ScriptLimits::MayKeep(size_t heldBefore, size_t heldAfter) {
    return heldAfter <= CurrentSettings().keptCeiling || heldAfter <= heldBefore;
}

ScriptLimits::SizeText ScriptLimits::DescribeKeptBound() { return DescribeSize(CurrentSettings().keptCeiling); }

void ScriptLimits::SetExitRequestPoll(ExitRequestPoll poll) { InstalledExitPoll() = poll; }

ScriptLimits::ScriptLimits(const char* scriptName) : settings_(CurrentSettings()), scriptName_(scriptName) {}

lua_State* ScriptLimits::NewState() {
    mainState_ = lua_newstate(Allocate, this);
    if (mainState_ == nullptr) return nullptr;
    lua_atpanic(mainState_, Panic);
    calls_ = LuaBoundary::Install(mainState_);
    calls_->watched.script = scriptName_;
    calls_->watched.timeLimit = settings_.callTimeLimit;
    lua_sethook(mainState_, Hook, LUA_MASKCOUNT, kHookInterval);
    return mainState_;
}

// The call record goes with the state's finalisers: nothing reads it from then on.
void ScriptLimits::CloseState() {
    calls_ = nullptr;
    lua_close(mainState_);
    mainState_ = nullptr;
}

bool ScriptLimits::IsEndingCall(lua_State* state) {
    void* data = nullptr;
    if (lua_getallocf(state, &data) != Allocate) return false;
    return static_cast<const ScriptLimits*>(data)->IsEnding();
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

// Touches no Lua stack or table: Lua may be in the middle of changing them.
bool ScriptLimits::MayGrow(size_t grown) {
    if (IsCallRunning() && IsTimeToLook(grown) && ShouldEnd()) {
        HookEveryInstruction(mainState_);
        return false;
    }
    if (used_ + grown <= settings_.memoryCeiling) return true;
    lua_Debug frame;
    return mainState_ == nullptr || lua_getstack(mainState_, 0, &frame) == 0;
}

bool ScriptLimits::IsCallRunning() const { return calls_ != nullptr && calls_->depth > 0; }

bool ScriptLimits::IsTimeToLook(size_t grown) {
    grownSinceLook_ += grown;
    if (++allocationsSinceLook_ < kAllocationsPerLook && grownSinceLook_ < kGrowthPerLook) return false;
    allocationsSinceLook_ = 0;
    grownSinceLook_ = 0;
    return true;
}

void ScriptLimits::Hook(lua_State* state, lua_Debug*) {
    void* data = nullptr;
    lua_getallocf(state, &data);
    auto* limits = static_cast<ScriptLimits*>(data);
    if (limits->ShouldEnd()) limits->EndCall(state);
    // A new call on a thread that was ended: its instructions are looked at rarely again.
    limits->ResetHooks(state);
}

bool ScriptLimits::ShouldEnd() {
    if (!IsCallRunning()) return false;
    const Clock::time_point start = calls_->start;
    if (ending_ != Ending::None) {
        if (start == endedCallStart_) return true;
        ending_ = Ending::None;
        ResetHooks(mainState_);
    }
    DecideEnding(start);
    return ending_ != Ending::None;
}

bool ScriptLimits::IsEnding() const {
    return ending_ != Ending::None && IsCallRunning() && calls_->start == endedCallStart_;
}

void ScriptLimits::DecideEnding(Clock::time_point start) {
    const Clock::time_point now = Clock::now();
    const Clock::duration running = now - start;
    if (running > settings_.callTimeLimit) {
        ending_ = Ending::TooLong;
        ++tooLongCount_;
        std::snprintf(calls_->ending, sizeof calls_->ending, "ran for more than %lld ms and was ended",
                      static_cast<long long>(settings_.callTimeLimit.count()));
    } else if (running > settings_.exitGrace && now - lastExitPoll_ >= kExitPollInterval) {
        lastExitPoll_ = now;
        if (InstalledExitPoll() != nullptr && InstalledExitPoll()()) {
            ending_ = Ending::Exiting;
            std::snprintf(calls_->ending, sizeof calls_->ending, "was ended: the program is exiting");
        }
    }
    if (ending_ != Ending::None) endedCallStart_ = start;
}

void ScriptLimits::HookEveryInstruction(lua_State* state) {
    lua_sethook(state, Hook, LUA_MASKCOUNT, 1);
    lua_sethook(mainState_, Hook, LUA_MASKCOUNT, 1);
}

void ScriptLimits::ResetHooks(lua_State* state) { lua_sethook(state, Hook, LUA_MASKCOUNT, kHookInterval); }

// Until the next call, every instruction of every thread of the state raises the error again,
// so that a script catching it cannot go on. Nothing with a destructor lives here: the error
// leaves by Lua's long jump.
void ScriptLimits::EndCall(lua_State* state) {
    HookEveryInstruction(state);
    lua_Debug frame;
    int level = 0;
    while (lua_getstack(state, level + 1, &frame) != 0) ++level;
    if (lua_getstack(state, level, &frame) != 0) {
        lua_getinfo(state, "f", &frame);
    } else {
        lua_pushnil(state);
    }
    char message[320];
    LuaBoundary::DescribeEnding(state, -1, calls_->ending, message, sizeof message);
    lua_pop(state, 1);
    lua_pushstring(state, message);
    lua_error(state);
    std::abort();  // lua_error does not return
}

int ScriptLimits::Panic(lua_State* state) {
    char line[512];
    const int size = std::snprintf(line, sizeof line, "PANIC: unprotected error in call to Lua API (%s)",
                                   lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "?");
    if (size > 0) Platform::StandardError::WriteLine({line, std::min(static_cast<size_t>(size), sizeof line - 1)});
    return 0;
}

}  // namespace GameTools
