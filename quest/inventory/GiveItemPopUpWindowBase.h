#pragma once

#include "engine/core/Vector2.h"

namespace CorvaneEngine {
class GUIWindow;
}
namespace GameTools {
class Sprite2D;
}

namespace Ostrel {

struct InventoryItemRecord;

// The window that shows an item handed to the player; the item waits in it until the
// window asks to close, then flies into its slot. The game's window derives from it.
class GiveItemPopUpWindowBase {
public:
    virtual ~GiveItemPopUpWindowBase();
    // The window was opened (true) or closed (false).
    virtual void OnStateChanged(bool open) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    // Where the item lies in the window, and the offset its picture is drawn with.
    virtual CorvaneEngine::Vector2 GetItemPlacePosition() const = 0;
    virtual CorvaneEngine::Vector2 GetItemOffset() const = 0;
    virtual CorvaneEngine::GUIWindow* GetItemPlaceWindow() const = 0;
    // Takes the item's picture into the window.
    virtual void PlaceItem(GameTools::Sprite2D& sprite) = 0;
    virtual bool IsCloseRequested() const = 0;
    virtual void SetItem(InventoryItemRecord* record) { item_ = record; }

    InventoryItemRecord* GetItem() const { return item_; }

protected:
    InventoryItemRecord* item_ = nullptr;
};

}  // namespace Ostrel
