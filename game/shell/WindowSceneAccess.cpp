/*
 * Gives window handlers one set of callbacks for either the interface scene or the main menu. The
 * callbacks hold a plain pointer to their owner, which therefore has to outlive the access.
 */
#include "game/shell/WindowSceneAccess.h"

#include "game/shell/GUIGameUI.h"
#include "game/shell/GameMainMenu.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"

namespace TheGame {

std::function<CorvaneEngine::GUIWindow*(const std::string&)> WindowSceneAccess::LayersOf(
    std::function<SceneTools::ScenePlayer*()> scene) {
    return [scene = std::move(scene)](const std::string& path) -> CorvaneEngine::GUIWindow* {
        // The player is asked for on each call, not kept, so a scene that was replaced is found by
        // the next lookup.
        SceneTools::ScenePlayer* player = scene();
        SceneTools::SceneLayerContainer* layers = player != nullptr ? player->GetLayerContainer() : nullptr;
        SceneTools::SceneLayer* layer = layers != nullptr ? layers->FindLayer("", path) : nullptr;
        return layer != nullptr ? layer->GetWindow() : nullptr;
    };
}

WindowSceneAccess WindowSceneAccess::Of(GUIGameUI* interface) {
    WindowSceneAccess access;
    access.findLayerWindow = LayersOf([interface] { return interface->GetScene(); });
    access.variables = interface->GetVariables();
    // wasRebuilt is left empty here, which WasRebuilt answers with false.
    access.isReady = [interface] { return interface->IsCreated() && interface->IsStarted(); };
    return access;
}

WindowSceneAccess WindowSceneAccess::Of(GameMainMenu* menu) {
    WindowSceneAccess access;
    access.findLayerWindow = LayersOf([menu] { return menu->GetScene(); });
    // Unlike the callbacks, this pointer is taken once, when the access is made.
    access.variables = menu->GetVariables();
    access.isReady = [menu] { return menu->GetScene() != nullptr; };
    access.wasRebuilt = [menu] { return menu->IsStartPending(); };
    return access;
}

CorvaneEngine::GUIWindow* WindowSceneAccess::LayerWindow(const std::string& path) const {
    // findLayerWindow must be set: calling an empty std::function throws std::bad_function_call.
    CorvaneEngine::GUIWindow* window = findLayerWindow(path);
    if (window == nullptr) {
        CorvaneEngine::RaiseFatalError(u"GUI: Cannot find layer '" + CorvaneEngine::ToWideString(path) + u"'!");
    }
    return window;
}

}  // namespace TheGame
