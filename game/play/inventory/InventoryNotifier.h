#pragma once

#include "quest/inventory/InventoryNotifierBase.h"

namespace GameTools {
class SoundLibrary;
}

namespace TheGame {

class Inventory;

// Flashes the slot of an item whose fly-in has landed.
class InventoryNotifier : public Ostrel::InventoryNotifierBase {
public:
    InventoryNotifier(Inventory& inventory, GameTools::SoundLibrary* sounds) : inventory_(inventory), sounds_(sounds) {}

    // A record that no slot shows changes nothing.
    void OnItemArrived(Ostrel::InventoryItemRecord& record) override;

    GameTools::SoundLibrary* GetSounds() const { return sounds_; }

private:
    Inventory& inventory_;
    GameTools::SoundLibrary* sounds_;
};

}  // namespace TheGame
