#pragma once

#include "scene/subanimations/ScenePointWalkState.h"
#include "scene/subanimations/SceneSubAnimationState.h"

namespace SceneTools {

// After the common block: the walk (loop to points) and a reserved f32, always 0.
class SceneScaleSubAnimationState : public SceneSubAnimationState {
public:
    void Save(CorvaneEngine::FileBinary& file) const override;
    void Load(CorvaneEngine::FileBinary& file) override;

    ScenePointWalkState walk;
};

}  // namespace SceneTools
