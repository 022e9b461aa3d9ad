#pragma once

namespace CorvaneEngine {
class GUIWindow;
}
namespace SceneTools {
class SceneLayer;
}

namespace TheGame {

// The GUI control that stands for a scene layer: its picture's control, else its input
// window; null for a layer with neither.
class SceneLayerControl {
public:
    static CorvaneEngine::GUIWindow* Of(const SceneTools::SceneLayer& layer);
    // The control is hovered by the pointer.
    static bool IsHovered(const SceneTools::SceneLayer& layer);
};

}  // namespace TheGame
