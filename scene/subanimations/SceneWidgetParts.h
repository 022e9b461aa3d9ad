#pragma once

#include <string_view>

namespace CorvaneEngine {
class GUIButton;
class GUIWindow;
}  // namespace CorvaneEngine

namespace SceneTools {

class SceneLayer;
class SceneLayerContainer;

// The layer that a widget attribute of `layer` names (a path relative to it), when it has a
// window. A name that finds no layer, or a layer without a window, logs an error naming
// both layers and the attribute, and gives null: the caller then leaves that part of the
// widget as it was.
SceneLayer* FindWidgetLayer(SceneLayerContainer& layers, const SceneLayer& layer, std::string_view name,
                            std::string_view attribute);
// That layer's window, or null as above.
CorvaneEngine::GUIWindow* FindWidgetPart(SceneLayerContainer& layers, const SceneLayer& layer, std::string_view name,
                                         std::string_view attribute);
// The same for a part that must be a button; a window of another kind is logged likewise.
CorvaneEngine::GUIButton* FindWidgetButton(SceneLayerContainer& layers, const SceneLayer& layer, std::string_view name,
                                           std::string_view attribute);

}  // namespace SceneTools
