#pragma once

#include <cstdint>

namespace CorvaneEngine {
class AnimationControl;
class FileBinary;
}  // namespace CorvaneEngine

namespace SceneTools {

// The saved playback of an animation control: its playback fields, and the id and frame
// range of its current animation. Paused and finished are kept here but never written, so a
// control restored from a file is neither paused nor finished.
class SceneAnimationControlState {
public:
    void CopyFrom(CorvaneEngine::AnimationControl& control);
    // Gives the control the saved range under the saved id, makes it current from time 0,
    // then sets the saved playback fields.
    void ApplyTo(CorvaneEngine::AnimationControl& control) const;

    float speed = 0.0f;
    float time = 0.0f;
    bool loop = false;
    bool interpolate = false;
    bool playing = false;
    bool paused = false;
    bool finished = false;
    int32_t currentAnimation = -1;
    int32_t frameA = 0;
    int32_t frameB = 0;
    float blend = 0.0f;
    int32_t animationId = 0;
    int32_t firstFrame = 0;
    int32_t lastFrame = 0;
};

// The animation-control block: speed, time (f32), loop, blend switch, playing (u8), current
// animation, frame a, frame b (i32), blend (f32).
void WriteAnimationControlState(CorvaneEngine::FileBinary& file, const SceneAnimationControlState& state);
void ReadAnimationControlState(CorvaneEngine::FileBinary& file, SceneAnimationControlState& state);

}  // namespace SceneTools
