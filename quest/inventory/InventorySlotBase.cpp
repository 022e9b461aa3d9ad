/*
 * Ties an item record to a window and passes the frame step on to the inventory. The slot does not
 * own the record, so whoever deletes one must clear it here first with SetItem(nullptr).
 */
#include "quest/inventory/InventorySlotBase.h"

#include "engine/gui/GUIManager.h"
#include "quest/inventory/InventoryBase.h"

namespace Ostrel {

InventorySlotBase::InventorySlotBase(InventoryBase& inventory, CorvaneEngine::GUIWindow* parent,
                                     const CorvaneEngine::Vector2& size)
    : inventory_(inventory), window_(CorvaneEngine::GUIManager::Instance()->CreateWindow(parent)) {
    window_->SetSize(size);
}

InventorySlotBase::~InventorySlotBase() {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (gui == nullptr) return;
    gui->RemoveTopWindow(window_);
    // Deleted only if the manager's list still held the window; otherwise it is left alone.
    if (gui->GetWindows().Remove(window_)) delete window_;
}

void InventorySlotBase::Update() {
    if (item_ != nullptr) inventory_.UpdateSlotItem(*item_);
}

}  // namespace Ostrel
