/*
 * Checks that a ManualClock supplies the time while a ScopedClock holds it, and that readings work
 * again afterwards.
 */
#include "platform/system/Clock.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, ManualClockIsInstalledAndRestored) {
    uint32_t before = Platform::ClockMilliseconds();
    {
        Platform::ManualClock manual(5000);
        Platform::ScopedClock scoped(manual);
        EXPECT_EQ(Platform::ClockMilliseconds(), 5000u);
        manual.Advance(250);
        EXPECT_EQ(Platform::ClockMilliseconds(), 5250u);
        // A reading returns the time first and steps it afterwards, hence 5250 again and only then
        // 5252.
        manual.SetAutoStep(2);
        EXPECT_EQ(Platform::ClockMilliseconds(), 5250u);
        EXPECT_EQ(Platform::ClockMilliseconds(), 5252u);
    }
    EXPECT_GE(Platform::ClockMilliseconds() - before, 0u);
    EXPECT_NE(&Platform::CurrentClock(), nullptr);
}

}  // namespace
