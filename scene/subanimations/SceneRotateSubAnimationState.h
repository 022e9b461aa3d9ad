#pragma once

#include "engine/core/Vector2.h"
#include "scene/subanimations/SceneSubAnimationState.h"

namespace SceneTools {

// After the common block: angle from, start, angle to, pivot x, pivot y, speed (f32),
// loop (u8).
class SceneRotateSubAnimationState : public SceneSubAnimationState {
public:
    void Save(CorvaneEngine::FileBinary& file) const override;
    void Load(CorvaneEngine::FileBinary& file) override;

    float angleFrom = 0.0f;
    float start = 0.0f;
    float angleTo = 0.0f;
    CorvaneEngine::Vector2 pivot;
    float speed = 0.0f;
    bool loop = false;
};

}  // namespace SceneTools
