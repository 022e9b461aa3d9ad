#pragma once

#include "scene/subanimations/SceneSubAnimationState.h"

namespace SceneTools {

// After the common block: time, alpha from, alpha to (f32), loop (u8), start (f32).
class SceneFadeSubAnimationState : public SceneSubAnimationState {
public:
    void Save(CorvaneEngine::FileBinary& file) const override;
    void Load(CorvaneEngine::FileBinary& file) override;

    float time = 0.0f;
    float alphaFrom = 1.0f;
    float alphaTo = 1.0f;
    bool loop = false;
    float start = 0.0f;
};

}  // namespace SceneTools
