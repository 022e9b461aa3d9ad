#include "platform/render/PresentPacer.h"

#include <cmath>

namespace Platform {
namespace {

// A frame that ends within this of the next refresh is on time: the reading of a present that
// waited for the vertical blank jitters by about a clock step.
constexpr double kOnTimeMilliseconds = 1.0;
// Sums of refresh periods that should be whole come out a hair above; they are not a whole
// millisecond more to wait.
constexpr double kRoundingSlack = 1e-6;

}  // namespace

PresentPacer::PresentPacer(int refreshRate)
    : period_(1000.0 / static_cast<double>(refreshRate > 0 ? refreshRate : kAssumedRefreshRate)) {}

void PresentPacer::Restart(uint32_t returned) {
    started_ = true;
    markWhole_ = returned;
    markFraction_ = 0.0;
}

uint32_t PresentPacer::WaitAfterPresent(uint32_t returned) {
    if (!started_) {
        Restart(returned);
        return 0;
    }
    // Signed, so that a clock that wrapped between the frames still gives a small difference.
    const auto sinceMark = static_cast<double>(static_cast<int32_t>(returned - markWhole_));
    const double untilNextRefresh = markFraction_ + period_ - sinceMark;
    if (untilNextRefresh <= kOnTimeMilliseconds) {
        Restart(returned);
        return 0;
    }
    if (untilNextRefresh > period_ + kOnTimeMilliseconds) {
        // The clock is behind the last refresh counted: it went back, or the last sleep let
        // less time pass than asked. The frame is paced from now.
        Restart(returned);
        return WaitAfterPresent(returned);
    }
    const double mark = markFraction_ + period_;
    const double whole = std::floor(mark);
    markWhole_ += static_cast<uint32_t>(whole);
    markFraction_ = mark - whole;
    return static_cast<uint32_t>(std::ceil(untilNextRefresh - kRoundingSlack));
}

}  // namespace Platform
