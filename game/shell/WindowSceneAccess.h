#pragma once

#include <functional>
#include <string>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"

namespace CorvaneEngine {
class GUIWindow;
}
namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class GameMainMenu;
class GUIGameUI;

// What a window's screen handler uses of the scene that shows the window: its layer
// windows, the shared variables, whether the scene is there to be used, and whether it was
// built anew since the last frame.
struct WindowSceneAccess {
    // The window of the layer at the path, or null when the scene has no such layer.
    std::function<CorvaneEngine::GUIWindow*(const std::string& path)> findLayerWindow;
    SceneTools::SceneVariableManager* variables = nullptr;
    std::function<bool()> isReady;
    std::function<bool()> wasRebuilt;

    // The interface scene: ready once created and started, never rebuilt.
    static WindowSceneAccess Of(GUIGameUI* interface);
    // The main-menu scene: ready while the scene exists, rebuilt while it waits for its start.
    static WindowSceneAccess Of(GameMainMenu* menu);
    // The layers of a scene player, or of none while `scene` gives null.
    static std::function<CorvaneEngine::GUIWindow*(const std::string&)> LayersOf(
        std::function<SceneTools::ScenePlayer*()> scene);

    bool IsReady() const { return !isReady || isReady(); }
    bool WasRebuilt() const { return wasRebuilt && wasRebuilt(); }
    bool HasLayer(const std::string& path) const { return findLayerWindow(path) != nullptr; }
    // A missing layer ends the program.
    CorvaneEngine::GUIWindow* LayerWindow(const std::string& path) const;
    // The same for a layer whose window must be a control of the type.
    template <typename Control>
    Control* LayerControl(const std::string& path) const {
        auto* control = dynamic_cast<Control*>(LayerWindow(path));
        if (control == nullptr) {
            CorvaneEngine::RaiseFatalError(u"GUI: Layer '" + CorvaneEngine::ToWideString(path) +
                                           u"' is not the kind of control it must be!");
        }
        return control;
    }
};

}  // namespace TheGame
