#include "framework/ExitGraceCount.h"

#include <algorithm>

namespace GameFramework {

bool ExitGraceCount::IsOver(Clock::duration sinceLastLook, bool requested) {
    if (!requestSeen_) {
        requestSeen_ = requested;
        return false;
    }
    seen_ += std::min<Clock::duration>(sinceLastLook, 2 * pollInterval_);
    return seen_ > grace_;
}

}  // namespace GameFramework
