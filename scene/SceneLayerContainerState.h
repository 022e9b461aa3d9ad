#pragma once

#include <memory>
#include <vector>

#include "scene/SceneLayerState.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace SceneTools {

// The saved layers of one scene: one record per layer in the container's all-layers order,
// written one after another without a count, so a state is read only into a state that the
// same scene's container made.
class SceneLayerContainerState {
public:
    SceneLayerContainerState() = default;
    virtual ~SceneLayerContainerState() = default;
    SceneLayerContainerState(const SceneLayerContainerState&) = delete;
    SceneLayerContainerState& operator=(const SceneLayerContainerState&) = delete;

    virtual void Save(CorvaneEngine::FileBinary& file) const;
    virtual void Load(CorvaneEngine::FileBinary& file);

    std::vector<std::unique_ptr<SceneLayerState>> layers;
};

}  // namespace SceneTools
