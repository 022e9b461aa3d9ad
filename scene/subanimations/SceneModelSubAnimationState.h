#pragma once

#include <cstdint>
#include <string>

#include "scene/subanimations/SceneAnimationControlState.h"
#include "scene/subanimations/SceneSubAnimationState.h"

namespace SceneTools {

// After the common block: the animation-control block, the id, first and last frame of the
// control's current animation (i32), counted (u8), count and done (u32), and the model name
// as a short string.
class SceneModelSubAnimationState : public SceneSubAnimationState {
public:
    void Save(CorvaneEngine::FileBinary& file) const override;
    void Load(CorvaneEngine::FileBinary& file) override;

    SceneAnimationControlState control;
    bool counted = false;
    uint32_t count = 0;
    uint32_t done = 0;
    std::string name;
};

}  // namespace SceneTools
