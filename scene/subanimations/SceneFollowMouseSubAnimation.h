#pragma once

#include <cstdint>

#include "engine/core/Vector2.h"
#include "scene/subanimations/SceneSubAnimation.h"

namespace CorvaneEngine {
class GUIWindow;
}

namespace SceneTools {

class SceneLayerContainer;

// Lets a scene pick a layer up so that its centre follows the mouse pointer (plus an
// offset), drop it so that it flies back home in 0.5 s of engine time and ends under its
// home parent, or put it down where it is. A picked or flying sprite lives in a follow window
// of its own above all layers. A paused follow-mouse layer is hidden.
class SceneFollowMouseSubAnimation : public SceneSubAnimation {
public:
    enum State : int32_t { kIdle = 0, kPicked = 1, kDropping = 2, kPut = 3 };

    // Home and home parent are the sprite's position and parent now; the follow window is a
    // new empty window under the layers' content window.
    SceneFollowMouseSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources, SceneVariableManager* variables,
                                 SceneLayerContainer* layers);
    // Deletes the follow window when the GUI manager still lists it.
    ~SceneFollowMouseSubAnimation() override;

    void Update(float layerClock) override;
    void SetPaused(bool paused) override;
    // Attributes: state ("pick", "drop" or "put", exactly; no variable), offset (up to two
    // numbers, no variable; (0, 0) when absent) and, with "pick", extra_height.
    void Change(Node& element, float layerClock, float timeOffset, float delay) override;
    std::unique_ptr<SceneSubAnimationState> CreateState(uint32_t kind) const override;
    void SaveState(SceneSubAnimationState& state) const override;
    void LoadState(const SceneSubAnimationState& state) override;

    State GetState() const { return state_; }
    CorvaneEngine::GUIWindow* GetFollowWindow() const { return followWindow_; }

private:
    void Pick();
    void Drop();
    // Under the home parent, keeping the local position as it is.
    void Put();
    void FollowPointer();
    void FlyHome();

    State state_ = kIdle;
    CorvaneEngine::Vector2 reserved_;
    CorvaneEngine::Vector2 home_;
    CorvaneEngine::GUIWindow* homeParent_ = nullptr;
    CorvaneEngine::Vector2 offset_;
    uint32_t extraHeight_ = 0;
    CorvaneEngine::Vector2 dropStart_;
    float progress_ = 0.0f;
    CorvaneEngine::GUIWindow* followWindow_ = nullptr;
};

}  // namespace SceneTools
