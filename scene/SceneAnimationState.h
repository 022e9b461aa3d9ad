#pragma once

#include <array>
#include <memory>

#include "scene/subanimations/SceneSubAnimationKinds.h"
#include "scene/subanimations/SceneSubAnimationState.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace SceneTools {

// The saved sub-animations of one layer: one entry per kind id, empty where the layer has
// no sub-animation of the kind. The blocks of the present entries follow one another in
// kind order with no count, so a state is read back only into a layer with the same kinds.
class SceneAnimationState {
public:
    SceneAnimationState() = default;
    virtual ~SceneAnimationState() = default;
    SceneAnimationState(const SceneAnimationState&) = delete;
    SceneAnimationState& operator=(const SceneAnimationState&) = delete;

    virtual void Save(CorvaneEngine::FileBinary& file) const;
    virtual void Load(CorvaneEngine::FileBinary& file);

    std::array<std::unique_ptr<SceneSubAnimationState>, kSubAnimationKindCount> entries;
};

}  // namespace SceneTools
