#pragma once

#include <array>
#include <cstdint>

namespace CorvaneEngine {
class AnimationControl;
}

namespace SceneTools {

class SceneCountedLoop;
class SceneModelSubAnimationState;

// Steps the model and shader sub-animations take on the animation control they drive.

// Animation 0 becomes the frame range (first, last), where a first of -1 stands for frame 0
// and a last of -1 for the control's last frame, and plays from its start.
void PlayFrameRange(CorvaneEngine::AnimationControl& control, const std::array<int32_t, 2>& frames);
// Starts the control: at a random point of its current animation for a negative delay,
// else at `time` frames.
void StartControl(CorvaneEngine::AnimationControl& control, float delay, float time);
// What a counted loop restarts the control with: it plays again from `time` frames.
inline auto RestartControl(CorvaneEngine::AnimationControl& control) {
    return [&control](float time) { StartControl(control, 0.0f, time); };
}

// The control's playback and the counted runs into a model or shader state, and back.
void SaveControlledFrames(CorvaneEngine::AnimationControl& control, const SceneCountedLoop& runs,
                          SceneModelSubAnimationState& state);
void LoadControlledFrames(const SceneModelSubAnimationState& state, CorvaneEngine::AnimationControl& control,
                          SceneCountedLoop& runs);

}  // namespace SceneTools
