#pragma once

#include <chrono>
#include <cstdint>

namespace GameFramework {

// How long the program has been seen going on since it was asked to end, for the exit
// deadline (ExitDeadline). Only the time seen between looks counts, and a step longer than
// two poll intervals counts as two: a process that was stopped and goes on is not taken
// for a stuck one, and neither is one whose looks came late on a busy machine. A save that
// goes on is not stuck either: each look that finds more steps of files on their way to the
// disk than the look before starts the count again.
class ExitGraceCount {
public:
    using Clock = std::chrono::steady_clock;

    ExitGraceCount(std::chrono::milliseconds grace, std::chrono::milliseconds pollInterval)
        : grace_(grace), pollInterval_(pollInterval) {}

    // One look, `sinceLastLook` after the one before, with the count of disk steps made so
    // far; whether the grace is over. The time counts from the first look that sees the
    // request.
    bool IsOver(Clock::duration sinceLastLook, bool requested, uint64_t diskSteps);

private:
    std::chrono::milliseconds grace_;
    std::chrono::milliseconds pollInterval_;
    bool requestSeen_ = false;
    uint64_t diskSteps_ = 0;
    Clock::duration seen_{};
};

}  // namespace GameFramework
