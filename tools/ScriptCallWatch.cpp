/*
 * Adds up how long the current script call has been seen running, look by look, and turns that
 * time into a verdict.
 */
#include "tools/ScriptCallWatch.h"

#include <algorithm>

namespace GameTools {

ScriptCallWatch::Verdict ScriptCallWatch::Look(Clock::duration sinceLastLook, bool exitRequested, const Sight& call) {
    // At the default 100 ms interval, a gap of 10 s adds only 200 ms.
    const Clock::duration step = std::min<Clock::duration>(sinceLastLook, 2 * settings_.pollInterval);
    if (exitRequested && !requestSeen_) {
        requestSeen_ = true;
        seenSinceRequest_ = Clock::duration::zero();
    }
    if (!call.running) {
        watching_ = false;
        return Verdict::GoOn;
    }
    // The first look at a call adds no time; zeroing both counts gives it the full limits.
    if (!watching_ || call.callNumber != watched_) {
        watching_ = true;
        watched_ = call.callNumber;
        seen_ = seenSinceRequest_ = Clock::duration::zero();
        return Verdict::GoOn;
    }
    seen_ += step;
    if (requestSeen_) seenSinceRequest_ += step;
    if (requestSeen_ && seenSinceRequest_ > settings_.afterExitRequest) return Verdict::EndAfterExitRequest;
    if (call.timeLimit.count() > 0 && seen_ > call.timeLimit + settings_.pastLimit) return Verdict::EndPastLimit;
    return Verdict::GoOn;
}

}  // namespace GameTools
