#pragma once

#include <chrono>
#include <cstdint>

namespace GameTools {

// The script watchdog's judgement (ScriptWatchdog): what it has seen at each look, and
// whether the program is to be ended. A call is to be ended when it has run `pastLimit`
// beyond its time limit, or `afterExitRequest` after an exit request (counted from the
// request, or from the call's start when it began later). Only the time seen between looks
// counts, and a step longer than two poll intervals counts as two: a process that was
// stopped and goes on is not taken for a stuck one.
class ScriptCallWatch {
public:
    using Clock = std::chrono::steady_clock;

    struct Settings {
        std::chrono::milliseconds pastLimit{5000};
        std::chrono::milliseconds afterExitRequest{3000};
        std::chrono::milliseconds pollInterval{100};
    };

    // The engine's call into a script as one look sees it.
    struct Sight {
        bool running = false;
        // Changes with every outermost call.
        uint64_t callNumber = 0;
        std::chrono::milliseconds timeLimit{0};  // 0: none
    };

    enum class Verdict { GoOn, EndAfterExitRequest, EndPastLimit };

    explicit ScriptCallWatch(const Settings& settings) : settings_(settings) {}

    // One look, `sinceLastLook` after the one before.
    Verdict Look(Clock::duration sinceLastLook, bool exitRequested, const Sight& call);

    const Settings& GetSettings() const { return settings_; }

private:
    Settings settings_;
    bool requestSeen_ = false;
    bool watching_ = false;
    uint64_t watched_ = 0;
    Clock::duration seen_{};
    Clock::duration seenSinceRequest_{};
};

}  // namespace GameTools
