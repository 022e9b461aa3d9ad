#pragma once

#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"

namespace CorvaneEngine {
class GUIWindow;
}
namespace SceneTools {
class SceneLayer;
class SceneLayerContainer;
class ScenePlayer;
}  // namespace SceneTools

namespace Ostrel {

// A scene layer on which inventory items can be used: the items it accepts, read from its
// "accepts_items" list, and whether a held item's picture lies over it.
class DropZone {
public:
    // Reads "accepts_items" ("|"-separated names; blanks and control characters are
    // dropped). A layer without it is fatal.
    explicit DropZone(SceneTools::SceneLayer& layer);
    virtual ~DropZone();
    DropZone(const DropZone&) = delete;
    DropZone& operator=(const DropZone&) = delete;

    bool AcceptsItem(const std::string& itemName) const;

    // Whether the held item's picture (its on-screen rectangle) is over the zone: the layer
    // takes input, the rectangles overlap, and a point sampled around the picture's centre
    // lies on the layer (window and hit mask) where no other layer of the scene covers it.
    bool HitTest(const CorvaneEngine::Rect& heldItem, const SceneTools::SceneLayerContainer& layers) const;
    bool HitTest(const CorvaneEngine::Rect& heldItem, const SceneTools::ScenePlayer& scene) const;

    // A window's on-screen rectangle: its absolute position and its size.
    static CorvaneEngine::Rect ScreenRect(const CorvaneEngine::GUIWindow& window);

    SceneTools::SceneLayer& GetLayer() const { return *layer_; }
    const std::string& GetName() const { return name_; }
    const std::string& GetPath() const { return path_; }
    const std::vector<std::string>& GetAcceptedItems() const { return acceptedItems_; }

private:
    bool TakesInput() const;
    bool IsHitAt(const CorvaneEngine::Vector2& point, const SceneTools::SceneLayerContainer& layers) const;

    SceneTools::SceneLayer* layer_;
    std::string name_;
    std::string path_;
    std::vector<std::string> acceptedItems_;
};

}  // namespace Ostrel
