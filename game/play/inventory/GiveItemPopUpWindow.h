#pragma once

#include <string>

#include "quest/inventory/GiveItemPopUpWindowBase.h"

namespace CorvaneEngine {
class GUITextLabel;
}
namespace GUITools {
class GUITextTool;
}
namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace TheGame {

// The window that announces an item handed to the player: the "give_item_pop_up" layers of
// the inventory scene, with a line naming the item and a place for its picture. The
// scene's scripts show and animate it ("ON_OPEN_GIVE_ITEM_POPUP", "ON_CLOSE_GIVE_ITEM_POPUP")
// and ask it to close by writing "_is_give_item_popup_window_close".
class GiveItemPopUpWindow : public Ostrel::GiveItemPopUpWindowBase {
public:
    static constexpr const char* kWindowLayer = "give_item_pop_up";
    static constexpr const char* kItemPlaceLayer = "give_item_pop_up/window/background/item_place";
    static constexpr const char* kLabelLayer = "give_item_pop_up/window/background/you_got_label";
    static constexpr const char* kCloseVariable = "_is_give_item_popup_window_close";
    static constexpr const char* kTextKey = "gameplay/ui/give_item_window/you_got_a";
    static constexpr int32_t kItemLayer = 10;

    // A missing layer ends the game, naming the scene and the layer.
    GiveItemPopUpWindow(SceneTools::ScenePlayer& scene, const GUITools::GUITextTool* texts);

    void OnStateChanged(bool open) override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override;
    CorvaneEngine::Vector2 GetItemPlacePosition() const override;
    CorvaneEngine::Vector2 GetItemOffset() const override { return itemOffset_; }
    CorvaneEngine::GUIWindow* GetItemPlaceWindow() const override;
    void PlaceItem(GameTools::Sprite2D& sprite) override;
    bool IsCloseRequested() const override { return !closeRequest_.empty(); }
    void SetItem(Ostrel::InventoryItemRecord* record) override;
    // A piece of an item made of parts names itself when the texts know it
    // ("gameplay/inventory_items/<piece>"); otherwise the line keeps the whole item's name.
    void NamePart(const std::string& part);
    void RequestClose() { closeRequest_ = "close"; }
    void ClearCloseRequest() { closeRequest_.clear(); }

    bool IsOpen() const { return open_; }
    CorvaneEngine::GUITextLabel* GetLabel() const { return label_; }

private:
    SceneTools::SceneLayer& FindLayer(const char* path) const;
    void ShowName(const std::u16string& name);

    const GUITools::GUITextTool* texts_;
    SceneTools::ScenePlayer& scene_;
    CorvaneEngine::GUITextLabel* label_ = nullptr;
    SceneTools::SceneLayer* window_ = nullptr;
    SceneTools::SceneLayer* itemPlace_ = nullptr;
    bool open_ = false;
    CorvaneEngine::Vector2 itemOffset_;
    std::string& closeRequest_;
};

}  // namespace TheGame
