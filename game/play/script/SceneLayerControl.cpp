/*
 * Picks one of a layer's two windows, either of which may be null.
 */
#include "game/play/script/SceneLayerControl.h"

#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayer.h"

namespace TheGame {

CorvaneEngine::GUIWindow* SceneLayerControl::Of(const SceneTools::SceneLayer& layer) {
    CorvaneEngine::GUIWindow* window = layer.GetWindow();
    return window != nullptr ? window : layer.GetInputWindow();
}

// Asks the input window first, the reverse of Of, so with both present the other window's hover
// flag is not consulted.
bool SceneLayerControl::IsHovered(const SceneTools::SceneLayer& layer) {
    const CorvaneEngine::GUIWindow* window = layer.GetInputWindow();
    if (window == nullptr) window = layer.GetWindow();
    return window != nullptr && window->hover;
}

}  // namespace TheGame
