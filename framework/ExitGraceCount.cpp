/*
 * Sums the time between looks after a request, restarting on disk progress, until the sum exceeds
 * the grace.
 */
#include "framework/ExitGraceCount.h"

#include <algorithm>

namespace GameFramework {

bool ExitGraceCount::IsOver(Clock::duration sinceLastLook, bool requested, uint64_t diskSteps) {
    const bool progressed = diskSteps != diskSteps_;
    // Stored even before the request, so that older steps do not count as progress after it.
    diskSteps_ = diskSteps;
    if (!requestSeen_) {
        requestSeen_ = requested;
        return false;
    }
    if (progressed) {
        seen_ = {};
        return false;
    }
    // With a 100 ms poll, a 5 s gap adds 200 ms.
    seen_ += std::min<Clock::duration>(sinceLastLook, 2 * pollInterval_);
    return seen_ > grace_;
}

}  // namespace GameFramework
