#pragma once

#include "scene/subanimations/ScenePointWalk.h"
#include "scene/subanimations/SceneSubAnimation.h"

namespace SceneTools {

// Changes the sprite's size factors through a list of sizes at a constant speed along
// straight segments. It stops when the size reaches the current segment's end; a looping
// walk keeps moving because it never lands on a segment's end exactly.
class SceneScaleSubAnimation : public SceneSubAnimation {
public:
    using SceneSubAnimation::SceneSubAnimation;

    void Update(float layerClock) override;
    void SetPaused(bool paused) override { walk_.SetPaused(paused); }
    // Attributes: speed, loop and the points child element.
    void Change(Node& element, float layerClock, float timeOffset, float delay) override;
    std::unique_ptr<SceneSubAnimationState> CreateState(uint32_t kind) const override;
    void SaveState(SceneSubAnimationState& state) const override;
    void LoadState(const SceneSubAnimationState& state) override;

private:
    void SetSize(const CorvaneEngine::Vector2& size) const;

    ScenePointWalk walk_;
};

}  // namespace SceneTools
