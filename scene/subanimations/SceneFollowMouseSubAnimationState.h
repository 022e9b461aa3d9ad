#pragma once

#include <cstdint>

#include "engine/core/Vector2.h"
#include "scene/subanimations/SceneSubAnimationState.h"

namespace SceneTools {

// After the common block: state (i32), reserved x and y, home x and y, offset x and y, drop
// start x and y, progress (f32). The extra height is kept but not written; a state read
// from a file carries 0.
class SceneFollowMouseSubAnimationState : public SceneSubAnimationState {
public:
    void Save(CorvaneEngine::FileBinary& file) const override;
    void Load(CorvaneEngine::FileBinary& file) override;

    int32_t state = 0;
    CorvaneEngine::Vector2 reserved;
    CorvaneEngine::Vector2 home;
    CorvaneEngine::Vector2 offset;
    uint32_t extraHeight = 0;
    CorvaneEngine::Vector2 dropStart;
    float progress = 0.0f;
};

}  // namespace SceneTools
