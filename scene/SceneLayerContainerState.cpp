/*
 * Passes the open file through the layer records in vector order, for saving and loading alike.
 */
#include "scene/SceneLayerContainerState.h"

namespace SceneTools {

void SceneLayerContainerState::Save(CorvaneEngine::FileBinary& file) const {
    for (const auto& layer : layers) layer->Save(file);
}

void SceneLayerContainerState::Load(CorvaneEngine::FileBinary& file) {
    for (auto& layer : layers) layer->Load(file);
}

}  // namespace SceneTools
