#pragma once

#include <memory>

#include "scene/subanimations/ScenePointWalk.h"
#include "scene/subanimations/SceneSubAnimation.h"

namespace GameTools {
class Spline;
}

namespace SceneTools {

// Moves the layer's sprite through a list of positions at a constant speed, along straight
// segments or, with `spline`, along a smooth curve through them. A curve through two points
// bends through two random inner points drawn at every change, and takes as long as the
// straight path would. Pausing a curve walk keeps its start, so it jumps ahead on resume.
class SceneMovementSubAnimation : public SceneSubAnimation {
public:
    SceneMovementSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources, SceneVariableManager* variables);
    ~SceneMovementSubAnimation() override;

    void Update(float layerClock) override;
    void SetPaused(bool paused) override { walk_.SetPaused(paused); }
    // Attributes: speed, loop, spline and the points child element.
    void Change(Node& element, float layerClock, float timeOffset, float delay) override;
    std::unique_ptr<SceneSubAnimationState> CreateState(uint32_t kind) const override;
    void SaveState(SceneSubAnimationState& state) const override;
    void LoadState(const SceneSubAnimationState& state) override;

private:
    void StartCurve(float layerClock, float timeOffset, float delay);
    void BuildCurve();
    void UpdateCurve(float layerClock);
    void SetPosition(const CorvaneEngine::Vector2& position) const;

    ScenePointWalk walk_;
    bool spline_ = false;
    std::unique_ptr<GameTools::Spline> curve_;
    float start_ = 0.0f;
};

}  // namespace SceneTools
