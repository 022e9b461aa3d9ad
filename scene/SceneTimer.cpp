/*
 * Keeps a timer's elapsed time, duration and excess; SetDuration leaves the excess unchanged until
 * the next Advance.
 */
#include "scene/SceneTimer.h"

#include <cmath>

#include "engine/core/Random.h"

namespace SceneTools {

namespace {

constexpr float kTolerance = 0.0001f;

}  // namespace

SceneTimer::SceneTimer(float elapsed, float duration)
    : elapsed_(elapsed), duration_(duration), excess_(elapsed - duration) {}

void SceneTimer::SetDuration(float minimum, float maximum) {
    // A minimum of 2 with a maximum of 0 gives exactly 2, so a missing upper limit means a fixed
    // duration.
    if (maximum <= kTolerance || std::fabs(maximum - minimum) <= kTolerance) {
        duration_ = minimum;
    } else {
        duration_ = CorvaneEngine::RandomRange(minimum, maximum);
    }
}

void SceneTimer::Advance(float seconds) {
    elapsed_ += seconds;
    excess_ = elapsed_ - duration_;
}

}  // namespace SceneTools
