/*
 * Turns the layer names found in widget attributes into layers, windows or buttons. The three
 * lookups are stacked: the button lookup asks for the window, which asks for the layer, and a null
 * from a lower step passes up unchanged. The step that finds the problem logs it, so one bad name
 * gives one error.
 */
#include "scene/subanimations/SceneWidgetParts.h"

#include <string>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIButton.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"

namespace SceneTools {

namespace {

using CorvaneEngine::ToWideString;

void LogMissingPart(const SceneLayer& layer, std::string_view name, std::string_view attribute,
                    std::u16string_view problem) {
    CorvaneEngine::LogError(u"Layer '" + ToWideString(layer.GetPath()) + u"': " + std::u16string(problem) + u" '" +
                            ToWideString(name) + u"' named by " + ToWideString(attribute) + u" - left unchanged");
}

}  // namespace

SceneLayer* FindWidgetLayer(SceneLayerContainer& layers, const SceneLayer& layer, std::string_view name,
                            std::string_view attribute) {
    SceneLayer* part = layers.FindLayer(layer.GetPath(), name);
    // A layer that exists but has no window counts as not found, so a layer returned from here has
    // a window to use.
    if (part != nullptr && part->GetWindow() != nullptr) return part;
    LogMissingPart(layer, name, attribute, u"Cannot find layer");
    return nullptr;
}

CorvaneEngine::GUIWindow* FindWidgetPart(SceneLayerContainer& layers, const SceneLayer& layer, std::string_view name,
                                         std::string_view attribute) {
    SceneLayer* part = FindWidgetLayer(layers, layer, name, attribute);
    return part != nullptr ? part->GetWindow() : nullptr;
}

CorvaneEngine::GUIButton* FindWidgetButton(SceneLayerContainer& layers, const SceneLayer& layer, std::string_view name,
                                           std::string_view attribute) {
    CorvaneEngine::GUIWindow* window = FindWidgetPart(layers, layer, name, attribute);
    // Already logged by the layer lookup; a second message here would double it.
    if (window == nullptr) return nullptr;
    // The cast gives null for a window of another class, which is the one case this method has to
    // log itself.
    auto* button = dynamic_cast<CorvaneEngine::GUIButton*>(window);
    if (button == nullptr) LogMissingPart(layer, name, attribute, u"Not a button layer");
    return button;
}

}  // namespace SceneTools
