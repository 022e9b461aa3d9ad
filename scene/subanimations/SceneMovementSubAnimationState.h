#pragma once

#include "scene/subanimations/ScenePointWalkState.h"
#include "scene/subanimations/SceneSubAnimationState.h"

namespace SceneTools {

// After the common block: spline (u8), the walk (loop to points), start (f32).
class SceneMovementSubAnimationState : public SceneSubAnimationState {
public:
    void Save(CorvaneEngine::FileBinary& file) const override;
    void Load(CorvaneEngine::FileBinary& file) override;

    bool spline = false;
    ScenePointWalkState walk;
    float start = 0.0f;
};

}  // namespace SceneTools
