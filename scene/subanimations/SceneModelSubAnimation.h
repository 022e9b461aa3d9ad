#pragma once

#include <memory>
#include <string>

#include "scene/subanimations/SceneCountedLoop.h"
#include "scene/subanimations/SceneSubAnimation.h"

namespace CorvaneEngine {
class AnimationControl;
class Model;
}  // namespace CorvaneEngine

namespace SceneTools {

// Plays the frame animation of the sprite's model, or of an own copy of a named model of the
// registry whose motion is then carried to the layer: a skinned copy places the layer's
// control through the matrix of its first bone, any other moves the sprite to its bounds.
// Runs once, looping, or a counted number of times. A change on a layer without any
// animation control plays for ever.
class SceneModelSubAnimation : public SceneSubAnimation {
public:
    SceneModelSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources, SceneVariableManager* variables);
    ~SceneModelSubAnimation() override;

    void Update(float layerClock) override;
    void SetPaused(bool paused) override;
    // Attributes: model, frames (both may name a variable), speed ("lo hi" draws one),
    // loop (a plain integer) and count.
    void Change(Node& element, float layerClock, float timeOffset, float delay) override;
    std::unique_ptr<SceneSubAnimationState> CreateState(uint32_t kind) const override;
    void SaveState(SceneSubAnimationState& state) const override;
    void LoadState(const SceneSubAnimationState& state) override;

private:
    // The own model's control, else the sprite model's; may be null.
    CorvaneEngine::AnimationControl* Control() const;
    void MakeOwnModel(const std::string& name);
    bool IsSkinned() const;
    void UpdateOwnMatrixSwitch() const;
    void CarryMotionToLayer() const;

    std::unique_ptr<CorvaneEngine::Model> ownModel_;
    std::string modelName_;
    SceneCountedLoop runs_;
};

}  // namespace SceneTools
