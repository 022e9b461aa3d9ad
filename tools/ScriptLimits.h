#pragma once

#include <chrono>
#include <cstddef>

extern "C" {
#include <lua.h>
}

#include "tools/LuaBoundary.h"

namespace GameTools {

// What one script's Lua state may take while the engine calls it: its memory stays under a
// ceiling (an allocation beyond it fails as Lua's ordinary "not enough memory" error), and a
// call that runs for longer than the time limit, or past a short grace once the program has
// been asked to end, is ended with a script error naming the function. The clock is looked
// at every so many instructions and allocations, so a loop of heavy library calls is ended
// too (the allocation that finds its call overrun is refused); while a call is being ended,
// no message handler runs script code. A correct script never comes near either limit. The limits object is the
// state's allocator data, so it must outlive the state. A loop of library calls that
// allocate nothing escapes both looks; the watchdog (ScriptWatchdog) ends the program then.
class ScriptLimits {
public:
    struct Settings {
        size_t memoryCeiling = size_t{512} << 20;
        // What scripts keep outside their states, in bytes, in one holder: a script storage
        // with all its tables (ScriptStorage), one store of scene variables, one scene's
        // timers, sound groups or records of sound names, a place's event listeners, the score
        // table's items, a profile's awarded score ids with its bonus plates, or its
        // achievements' keys, or the texts handed to scripts. A write past it is refused with a
        // script error or an error line; the holders read it when they are written.
        size_t keptCeiling = size_t{64} << 20;
        std::chrono::milliseconds callTimeLimit{5000};
        // How long a call may still run once an exit has been requested.
        std::chrono::milliseconds exitGrace{250};
    };
    // Process-wide; states made later use the new values.
    static void SetSettings(const Settings& settings);
    static Settings GetSettings();

    // A size as text: "64 MiB", or "<n> bytes" when it is no whole number of MiB. Nothing in
    // it has a destructor, so a script error may be raised while it lives.
    struct SizeText {
        char text[32];
    };
    static SizeText DescribeSize(size_t bytes);

    // Whether a holder of what scripts keep may go from heldBefore to heldAfter bytes: not past
    // keptCeiling, unless it does not grow.
    static bool MayKeep(size_t heldBefore, size_t heldAfter);
    // keptCeiling as text, for the refusals.
    static SizeText DescribeKeptBound();

    // Whether the player or the system has asked the program to end; null asks nothing.
    using ExitRequestPoll = bool (*)();
    static void SetExitRequestPoll(ExitRequestPoll poll);

    // The script's name (its main file) names its calls to the watchdog; it must outlive
    // the state.
    explicit ScriptLimits(const char* scriptName = nullptr);
    ScriptLimits(const ScriptLimits&) = delete;
    ScriptLimits& operator=(const ScriptLimits&) = delete;

    // A new state on this object's allocator, with the engine's call boundary
    // (LuaBoundary) and the time hook installed; null when Lua could not make one.
    lua_State* NewState();
    // Closes the state made by NewState.
    void CloseState();

    size_t GetMemoryUsed() const { return used_; }
    // How many calls have been ended for running too long.
    unsigned GetTooLongCount() const { return tooLongCount_; }

    // Whether the call running in the state (made by a ScriptLimits) is being ended.
    static bool IsEndingCall(lua_State* state);

private:
    static void* Allocate(void* data, void* block, size_t oldSize, size_t newSize);
    static void Hook(lua_State* state, lua_Debug* debug);
    static int Panic(lua_State* state);

    enum class Ending { None, TooLong, Exiting };

    // Whether Lua may have the memory; false also once the running call is to be ended.
    bool MayGrow(size_t grown);
    bool IsCallRunning() const;
    bool IsTimeToLook(size_t grown);
    // Whether the running call is to be ended (ending_ says why).
    bool ShouldEnd();
    bool IsEnding() const;
    void DecideEnding(std::chrono::steady_clock::time_point start);
    // Every instruction of the state raises the ending from now until the next call.
    void HookEveryInstruction(lua_State* state);
    void ResetHooks(lua_State* state);
    [[noreturn]] void EndCall(lua_State* state);

    Settings settings_;
    const char* scriptName_;
    lua_State* mainState_ = nullptr;
    LuaBoundary::CallRecord* calls_ = nullptr;
    size_t used_ = 0;
    // Allocations and bytes grown since the clock was last looked at from the allocator.
    unsigned allocationsSinceLook_ = 0;
    size_t grownSinceLook_ = 0;
    std::chrono::steady_clock::time_point lastExitPoll_{};
    // The call being ended, and why.
    std::chrono::steady_clock::time_point endedCallStart_{};
    Ending ending_ = Ending::None;
    unsigned tooLongCount_ = 0;
};

}  // namespace GameTools
