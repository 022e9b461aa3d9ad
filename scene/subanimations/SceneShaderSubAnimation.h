#pragma once

#include <string>

#include "scene/subanimations/SceneCountedLoop.h"
#include "scene/subanimations/SceneSubAnimation.h"

namespace CorvaneEngine {
class AnimationControl;
}

namespace SceneTools {

// Plays the frame animation of the sprite's material (its texture frames), or runs it to a
// given frame; once, looping, or a counted number of times. A layer whose material has no
// frame animation stops playing at the next update.
class SceneShaderSubAnimation : public SceneSubAnimation {
public:
    using SceneSubAnimation::SceneSubAnimation;

    void Update(float layerClock) override;
    void SetPaused(bool paused) override;
    // Attributes: shader, to_frame, frames, speed ("lo hi" draws one), loop (all may name a
    // variable) and count. `frames` or `loop` together with `to_frame` ends the program.
    void Change(Node& element, float layerClock, float timeOffset, float delay) override;
    std::unique_ptr<SceneSubAnimationState> CreateState(uint32_t kind) const override;
    void SaveState(SceneSubAnimationState& state) const override;
    void LoadState(const SceneSubAnimationState& state) override;

private:
    // The sprite's material animation; may be null.
    CorvaneEngine::AnimationControl* Control() const;
    // The sprite's material becomes the registry's material of the name (its animation restarts).
    void SetMaterial(const std::string& name);
    // The frames attributes and the start; a to_frame target runs from the present frame.
    void ChangeFrames(Node& element, CorvaneEngine::AnimationControl& control, float timeOffset, float delay) const;

    std::string shaderName_;
    SceneCountedLoop runs_;
};

}  // namespace SceneTools
