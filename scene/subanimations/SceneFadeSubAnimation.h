#pragma once

#include "scene/subanimations/SceneSubAnimation.h"

namespace SceneTools {

// Moves the sprite's opacity from one value to another over a time, once or looping, and
// can set the sprite's colour at a change. Pausing keeps the start, so a resumed fade jumps
// ahead by the layer time that passed.
class SceneFadeSubAnimation : public SceneSubAnimation {
public:
    SceneFadeSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources, SceneVariableManager* variables);

    void Update(float layerClock) override;
    void SetPaused(bool paused) override { paused_ = paused; }
    // Attributes: color, time, alpha (from and to), loop; all may name a variable.
    void Change(Node& element, float layerClock, float timeOffset, float delay) override;
    std::unique_ptr<SceneSubAnimationState> CreateState(uint32_t kind) const override;
    void SaveState(SceneSubAnimationState& state) const override;
    void LoadState(const SceneSubAnimationState& state) override;

private:
    // The opacity at `t` seconds into the pass; stops a fade that does not loop at its end.
    float ValueAt(float t);

    float time_ = 0.0f;
    float alphaFrom_ = 1.0f;
    float alphaTo_ = 1.0f;
    bool loop_ = false;
    bool paused_ = false;
    float start_ = 0.0f;
};

}  // namespace SceneTools
