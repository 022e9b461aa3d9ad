#pragma once

// The HUD's inventory bar of a place world with items that have pictures: the items of the
// inventory bar's tests, each drawn as a 128 × 128 white square (the size a held picture is
// tested against drop zones with), so that a held item can hit a drop zone of the place.

#include <memory>
#include <string>
#include <vector>

#include "game/play/hud/HUDManager.h"
#include "game/play/inventory/Inventory.h"
#include "game/play/inventory/InventorySlot.h"
#include "quest/inventory/InventoryItemRecord.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/inventory/InventoryBarWorld.h"

namespace PlaceTest {

class PlaceInventory {
public:
    explicit PlaceInventory(PlaceWorld& place) : place_(place) {}

    // Replaces the HUD's bar by one that knows the test items and their pictures; a test may
    // describe the items itself, drawing them with those pictures.
    TheGame::Inventory& Create(const char* description = InventoryBarTest::kDescription) {
        place_.Hud();
        std::string shaders;
        for (const char* name : {"key", "oar", "oar_blade", "oar_shaft", "oar_grip", "tinderbox"}) {
            place_.world.WritePicture(std::string("data/inventory/items/") + name + ".png",
                                      {128, 128, std::vector<uint32_t>(128 * 128, 0xFFFFFFFFu)});
            shaders += std::string("<shader name=\"") + name + "\" texture_name=\"data\\inventory\\items\\" + name +
                       "\" alpha_blend=\"1\"/>";
        }
        place_.Write("data\\inventory\\resources.xml",
                     "<resources><inventory><items>" + shaders + "</items></inventory></resources>");
        place_.Resources().LoadFromFile("data\\inventory\\resources.xml", true);
        description_ = SceneTest::SceneWorld::Parse(description);
        place_.hud->inventory = std::make_unique<TheGame::Inventory>(
            &place_.Resources(), nullptr, place_.hud->variables, nullptr, place_.texts,
            place_.world.GUI().GetMiddleLayerWindow(), description_.get());
        return Bar();
    }

    TheGame::Inventory& Bar() const { return *place_.hud->inventory; }

    // Adds the items straight into their slots.
    void Carry(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            Ostrel::InventoryItemRecord& record = *Bar().GetSlot(static_cast<size_t>(Bar().AddItem(name))).GetItem();
            Bar().SetItemState(record, Ostrel::InventoryItemRecord::kInSlot);
        }
    }

    CorvaneEngine::Vector2 SlotCentre(size_t index) const {
        const CorvaneEngine::Vector2 corner = Bar().GetSlot(index).GetWindow()->GetAbsolutePosition();
        return {corner.x + 32.0f, corner.y + 32.0f};
    }

    Ostrel::InventoryItemRecord& Record(size_t index) const { return *Bar().GetSlot(index).GetItem(); }

private:
    PlaceWorld& place_;
    std::unique_ptr<GameTools::XMLNode<char>> description_;
};

}  // namespace PlaceTest
