/*
 * Sets up and starts playback on an animation control, and copies it together with the loop
 * counters to and from a saved state. PlayFrameRange picks the frames and resets the time, so
 * StartControl has to come after it for its own start time to hold.
 */
#include "scene/subanimations/SceneControlledFrames.h"

#include "engine/graphics/AnimationControl.h"
#include "scene/subanimations/SceneCountedLoop.h"
#include "scene/subanimations/SceneModelSubAnimationState.h"

namespace SceneTools {

namespace {

constexpr int32_t kEnd = -1;

}  // namespace

void PlayFrameRange(CorvaneEngine::AnimationControl& control, const std::array<int32_t, 2>& frames) {
    const uint32_t first = frames[0] == kEnd ? 0 : static_cast<uint32_t>(frames[0]);
    // Frame numbers count from 0 and the last one is included: with a frameCount of 40, frames
    // (10, -1) give 10 to 39.
    const uint32_t last = frames[1] == kEnd ? control.frameCount - 1 : static_cast<uint32_t>(frames[1]);
    control.SetAnimation(0, first, last);
    control.time = 0.0f;
    control.currentAnimation = 0;
}

void StartControl(CorvaneEngine::AnimationControl& control, float delay, float time) {
    // Only the sign of the delay matters here: -0.5 and -3 both pick a random time.
    if (delay < 0.0f) {
        control.SetRandomTime();
    } else {
        control.time = time;
    }
    control.playing = true;
    control.complete = false;
}

void SaveControlledFrames(CorvaneEngine::AnimationControl& control, const SceneCountedLoop& runs,
                          SceneModelSubAnimationState& state) {
    state.control.CopyFrom(control);
    state.counted = runs.counted;
    state.count = runs.count;
    state.done = runs.done;
}

void LoadControlledFrames(const SceneModelSubAnimationState& state, CorvaneEngine::AnimationControl& control,
                          SceneCountedLoop& runs) {
    state.control.ApplyTo(control);
    runs.counted = state.counted;
    runs.count = state.count;
    runs.done = state.done;
}

}  // namespace SceneTools
