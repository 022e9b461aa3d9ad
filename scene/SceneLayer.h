#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/SceneFwd.h"
#include "tools/XMLNode.h"

namespace CorvaneEngine {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace SceneTools {

// One node of a scene's layer tree. It owns a sprite built from its element (whose GUI
// control is the layer's window) and the layer's sub-animations; it carries a clock for
// them, a cursor name, snapping rules applied every frame, an optional selection window
// taken from another layer, and the open/close text of a child scene hosted on it. The
// layer container creates, owns, updates and deletes layers.
class SceneLayer {
public:
    using Node = GameTools::XMLNode<char>;

    // Horizontal: left, right; vertical: top, bottom (the same codes).
    enum Snap : int32_t {
        kSnapNone = 0,
        kSnapNear = 1,
        kSnapFar = 2,
        kSnapNearAbsolute = 3,
        kSnapFarAbsolute = 4,
        kSnapCenter = 5,
    };

    // Reads the layer's attributes and joins the parent's children; builds no GUI object.
    // A snap value outside its table ends the program.
    SceneLayer(SceneLayer* parent, std::string path, Node* element, GameTools::DataKeeper* resources,
               CorvaneEngine::GUIWindow* parentWindow, int32_t windowLayer);
    virtual ~SceneLayer();
    SceneLayer(const SceneLayer&) = delete;
    SceneLayer& operator=(const SceneLayer&) = delete;

    // Builds the sprite under the parent layer's window (or the given parent window) at the
    // layer's window layer, visible.
    void CreateSprite();
    void SetAnimation(std::unique_ptr<SceneAnimation> animation);
    // Resolves "external_selection" relative to this layer; a missing layer ends the program.
    void SetExternalSelection(SceneLayerContainer& container);
    // Subscribes the layer to the events of the maps its "maps" attribute names.
    void SubscribeAnimations(SceneEventManager& events, const SceneAnimationContainer& animations, Node* maps);

    // The sprite's control, or null without a sprite.
    CorvaneEngine::GUIWindow* GetWindow() const;
    // The selection window when there is one, else the own window: the window that stands
    // for the layer in hover, hit tests, enabling and the children layout.
    CorvaneEngine::GUIWindow* GetInputWindow() const;
    // Switches input on the input window.
    void SetEnabled(bool enabled);

    // The per-frame work after the clock and the sub-animations advanced.
    void AdvanceClock(float seconds) { clock_ += seconds; }
    void CenterChildren();
    // Fatal for a parent-relative snap on a top-level layer or against a parent of zero size.
    void ApplySnap();

    void SaveState(SceneLayerState& record) const;
    void LoadState(const SceneLayerState& record);

    // The layer's draw-order offset: the window's layer becomes the window layer plus it.
    void SetHeight(int32_t height);
    // Mirrors the window when the flag differs from the sprite's.
    void SetFlip(bool flip);

    const std::string& GetName() const { return name_; }
    const std::string& GetPath() const { return path_; }
    Node* GetElement() const { return element_; }
    GameTools::Sprite2D* GetSprite() const { return sprite_.get(); }
    SceneAnimation* GetAnimation() const { return animation_.get(); }
    SceneLayer* GetParent() const { return parent_; }
    const std::vector<SceneLayer*>& GetChildren() const { return children_; }
    SceneLayer* GetOwnerLayer() const { return owner_; }
    // Set by the layer whose selection (or hover source) this layer is.
    void SetOwnerLayer(SceneLayer* owner) { owner_ = owner; }
    CorvaneEngine::GUIWindow* GetSelectionWindow() const { return selectionWindow_; }
    int32_t GetWindowLayer() const { return windowLayer_; }
    int32_t GetHeight() const { return height_; }
    float GetClock() const { return clock_; }
    bool IsCameraIgnored() const { return cameraIgnored_; }
    Snap GetHorizontalSnap() const { return hsnap_; }
    Snap GetVerticalSnap() const { return vsnap_; }
    Snap GetChildrenHorizontalSnap() const { return childrenHsnap_; }

    // Read and written by the window and scene-player sub-animations and the scene player.
    std::string cursor;
    std::string scenePlayerState = "close";

private:
    void ReadSnaps();
    void SubscribeMap(SceneEventManager& events, const SceneAnimationContainer& animations, Node& map);
    enum Axis { kHorizontal, kVertical };
    void SnapAxis(Axis axis, Snap code);

    std::string name_;
    std::string path_;
    SceneLayer* owner_ = nullptr;
    GameTools::DataKeeper* resources_;
    Node* element_;
    std::unique_ptr<GameTools::Sprite2D> sprite_;
    CorvaneEngine::GUIWindow* parentWindow_;
    SceneLayer* parent_;
    CorvaneEngine::GUIWindow* selectionWindow_ = nullptr;
    std::unique_ptr<SceneAnimation> animation_;
    int32_t height_ = 0;
    int32_t windowLayer_;
    float clock_ = 0.0f;
    bool cameraIgnored_ = false;
    Snap vsnap_ = kSnapNone;
    Snap hsnap_ = kSnapNone;
    Snap childrenVsnap_ = kSnapNone;
    Snap childrenHsnap_ = kSnapNone;
    std::vector<SceneLayer*> children_;
};

}  // namespace SceneTools
