#pragma once

#include "engine/core/Vector2.h"
#include "scene/subanimations/SceneSubAnimation.h"

namespace SceneTools {

// Turns the layer's sprite from one angle to another at a constant angular speed about a
// pivot in its control's frame, once or looping (a looping turn restarts with its
// overshoot). Pausing keeps the start, so a resumed turn jumps by the time that passed.
class SceneRotateSubAnimation : public SceneSubAnimation {
public:
    using SceneSubAnimation::SceneSubAnimation;

    void Update(float layerClock) override;
    void SetPaused(bool paused) override { paused_ = paused; }
    // Attributes: speed, loop, angle (from and to, or only to from the present rotation),
    // pivot (words) or point; all may name a variable.
    void Change(Node& element, float layerClock, float timeOffset, float delay) override;
    std::unique_ptr<SceneSubAnimationState> CreateState(uint32_t kind) const override;
    void SaveState(SceneSubAnimationState& state) const override;
    void LoadState(const SceneSubAnimationState& state) override;

    // The pivot that the words of a `pivot` value name on a control of that size: "center"
    // wins, then "left" or "right" and "bottom" or "top" (GUI y points up); a missing word
    // leaves the centre on that axis.
    static CorvaneEngine::Vector2 PivotFromWords(std::string_view words, const CorvaneEngine::Vector2& size);

private:
    float angleFrom_ = 0.0f;
    float start_ = 0.0f;
    float angleTo_ = 0.0f;
    CorvaneEngine::Vector2 pivot_;
    float speed_ = 0.0f;
    bool loop_ = true;
    bool paused_ = false;
};

}  // namespace SceneTools
