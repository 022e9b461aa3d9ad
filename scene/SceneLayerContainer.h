#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector2.h"
#include "scene/SceneFwd.h"
#include "scene/SceneLayer.h"

namespace CorvaneEngine {
class Camera;
class GUISlider;
class GUIWindow;
}  // namespace CorvaneEngine
namespace GameTools {
class DataKeeper;
}
namespace GUITools {
class GUITextTool;
}

namespace SceneTools {

// A scene's layer tree: builds the layers from the "layers" section with one GUI depth step
// per element (plus each element's extra height), owns them, finds them by path or name,
// advances and lays them out every frame, registers the hovered ones, hit-tests points and
// saves and restores their state. Trees of any depth are built and walked without
// recursion.
class SceneLayerContainer {
public:
    using Node = GameTools::XMLNode<char>;
    using Layers = std::vector<SceneLayer*>;

    // Makes the root window under the parent window and the content window under it, then
    // builds the layers (no sprites yet). A root without "layers" ends the program; a
    // duplicate path throws CorvaneEngine::Error.
    SceneLayerContainer(GUITools::GUITextTool* texts, Node& sceneRoot, GameTools::DataKeeper* resources,
                        SceneVariableManager* variables, CorvaneEngine::GUIWindow* parentWindow);
    virtual ~SceneLayerContainer();
    SceneLayerContainer(const SceneLayerContainer&) = delete;
    SceneLayerContainer& operator=(const SceneLayerContainer&) = delete;

    // Builds every sprite, then every layer's animations, selection and slider entry.
    bool InitializeStep();
    // Subscribes every layer, in all-layers order, to the maps it names.
    void LoadMaps(Node& sceneRoot, SceneEventManager& events, const SceneAnimationContainer& animations);

    // The frame step: clocks, sub-animations, children layout and snapping, parents first.
    void Update();
    // Replaces the scene player's registry entries by its layers now hovered and enabled.
    void UpdateHover(ScenePlayer* scenePlayer);

    // The layer at the path relative to the base layer's path (see the path rules), or null.
    SceneLayer* FindLayer(std::string_view basePath, std::string_view path) const;
    // Layers named so (or whose path contains the text), in all-layers order; out is cleared.
    size_t FindLayersByName(std::string_view name, Layers& out) const;
    size_t FindLayersContaining(std::string_view text, Layers& out) const;
    // The enabled layer under the GUI point with the greatest total window layer; hidden
    // layers count.
    SceneLayer* GetLayerAtPoint(const CorvaneEngine::Vector2& point) const;
    // The cursor of the front-most hovered layer of any scene, else the default cursor.
    const std::string& GetCursor() const;
    // Gives every layer's window the camera, or the GUI's own for a camera-ignored layer.
    void SetCamera(CorvaneEngine::Camera* camera);
    void SetAnimationsPaused(bool paused);

    std::unique_ptr<SceneLayerContainerState> CreateState() const;
    // Both end the program for a state of another layer count.
    void SaveState(SceneLayerContainerState& state) const;
    void LoadState(const SceneLayerContainerState& state);

    const Layers& GetLayers() const { return all_; }
    const Layers& GetTopLevelLayers() const { return topLevel_; }
    CorvaneEngine::GUIWindow* GetContentWindow() const { return content_; }
    CorvaneEngine::GUIWindow* GetRootWindow() const { return root_; }
    const std::map<std::string, CorvaneEngine::GUISlider*>& GetSliders() const { return sliders_; }
    CorvaneEngine::Camera* GetCamera() const { return camera_; }
    bool IsHovered() const { return hovered_; }

    // Off while a subscreen covers the scene: its input queries then answer false.
    bool input = true;

private:
    void LoadLayers(Node& sceneRoot);
    void CreateLayers(Node& section);
    SceneLayer& AddLayer(SceneLayer* parent, std::string path, Node& element, int32_t windowLayer);
    void ReleaseWindow(CorvaneEngine::GUIWindow* window);

    GameTools::DataKeeper* resources_;
    GUITools::GUITextTool* texts_;
    // Every layer, in creation order; owned_ holds them in the same order.
    Layers all_;
    std::vector<std::unique_ptr<SceneLayer>> owned_;
    Layers topLevel_;
    std::unordered_map<std::string, SceneLayer*> byPath_;
    std::map<std::string, CorvaneEngine::GUISlider*> sliders_;
    CorvaneEngine::GUIWindow* content_ = nullptr;
    CorvaneEngine::GUIWindow* root_ = nullptr;
    std::string defaultCursor_;
    CorvaneEngine::Camera* camera_ = nullptr;
    SceneVariableManager* variables_;
    size_t initialisePosition_ = 0;
    bool spritesCreated_ = false;
    bool hovered_ = false;
};

}  // namespace SceneTools
