#pragma once

#include <cstdint>
#include <memory>

#include "tools/XMLNode.h"

namespace CorvaneEngine {
class GUITextLabel;
class GUIWindow;
}  // namespace CorvaneEngine
namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools
namespace SceneTools {
class SceneVariableManager;
}

namespace Ostrel {

class InventoryItemInfo;

// The small picture of a carried item in its slot: a 64 × 64 picture in a window of its
// own (unparented, opacity 0 at first), the plus badges of an interactive item and, for an
// item of several pieces, a label with the collected count ("2/3"). The window fades toward
// shown or hidden.
class InventoryItemIcon {
public:
    static constexpr float kPictureSize = 64.0f;
    static constexpr float kBadgeSize = 32.0f;
    static constexpr float kFadeSpeed = 10.0f;
    static constexpr int32_t kCountLabelLayer = 10;
    static constexpr const char* kPlusOnMaterial = "inventory/items/plus_on";
    static constexpr const char* kPlusOffMaterial = "inventory/items/plus_off";

    // The count label is built from the element for an item of two or more pieces.
    InventoryItemIcon(GameTools::DataKeeper& resources, const InventoryItemInfo& descriptor,
                      GameTools::XMLNode<char>* countLabelElement);
    virtual ~InventoryItemIcon();
    InventoryItemIcon(const InventoryItemIcon&) = delete;
    InventoryItemIcon& operator=(const InventoryItemIcon&) = delete;

    // The window's opacity moves by the frame time × 10 toward 1 when shown, else toward 0.
    void UpdateFade();
    // For an item of two or more pieces: the label reads "count/parts" and the picture is
    // the one for the count.
    void UpdateCount(const SceneTools::SceneVariableManager* variables, uint32_t count);
    // The picture for the count, with the badges on it.
    void RefreshIcon(uint32_t count, const SceneTools::SceneVariableManager* variables);

    void SetShown(bool shown) { shown_ = shown; }
    bool IsShown() const { return shown_; }
    // A window the game keeps on the icon (null for none); it is attached to the icon window.
    void SetAttachedWindow(CorvaneEngine::GUIWindow* window);

    CorvaneEngine::GUIWindow* GetWindow() const { return window_; }
    GameTools::Sprite2D& GetPicture() const { return *picture_; }
    GameTools::Sprite2D* GetPlusOn() const { return plusOn_.get(); }
    GameTools::Sprite2D* GetPlusOff() const { return plusOff_.get(); }
    CorvaneEngine::GUIWindow* GetCountLabelWindow() const;
    // The count label's text label; null without a label or when the element is not one.
    CorvaneEngine::GUITextLabel* GetCountLabel() const { return countText_; }
    const std::string& GetPictureMaterial() const { return pictureMaterial_; }

private:
    void BuildPicture(const std::string& material);
    void ReplacePicture(uint32_t count, const SceneTools::SceneVariableManager* variables);
    void BuildBadges();
    void AttachBadges();
    void AttachObject();

    CorvaneEngine::GUIWindow* window_ = nullptr;
    const InventoryItemInfo& descriptor_;
    GameTools::DataKeeper& resources_;
    std::unique_ptr<GameTools::Sprite2D> picture_;
    std::string pictureMaterial_;
    std::unique_ptr<GameTools::Sprite2D> plusOn_;
    std::unique_ptr<GameTools::Sprite2D> plusOff_;
    CorvaneEngine::GUIWindow* attached_ = nullptr;
    std::unique_ptr<GameTools::Sprite2D> countLabel_;
    CorvaneEngine::GUITextLabel* countText_ = nullptr;
    bool shown_ = false;
};

}  // namespace Ostrel
