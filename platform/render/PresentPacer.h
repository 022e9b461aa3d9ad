#pragma once

#include <cstdint>

namespace Platform {

// Keeps frames from coming faster than the display refreshes. A present that waits for the
// vertical blank paces the loop by itself; where presenting returns at once (a software
// renderer, a virtual display, some compositors) the loop would run as fast as it can.
// After each present the pacer answers how long to sleep so that the next frame starts at
// the next refresh counted from the previous frame. Frames that already take a refresh or
// longer (among them every frame whose present waited for the vertical blank) get no sleep,
// and a late frame is not made up for by hurrying the ones after it.
class PresentPacer {
public:
    static constexpr int kAssumedRefreshRate = 60;

    // `refreshRate` in Hz; 0 or less when the display does not say (60 Hz is assumed).
    explicit PresentPacer(int refreshRate);

    // Called when a present has returned, with the clock reading (milliseconds) at that
    // moment: the milliseconds to sleep before the next frame.
    uint32_t WaitAfterPresent(uint32_t returned);

    double PeriodMilliseconds() const { return period_; }

private:
    void Restart(uint32_t returned);

    double period_;
    bool started_ = false;
    // The start of the current frame's refresh: whole clock milliseconds and the fraction.
    uint32_t markWhole_ = 0;
    double markFraction_ = 0.0;
};

}  // namespace Platform
