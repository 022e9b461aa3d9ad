/*
 * Builds a small quest inventory on the scene test world, so that tests can add items, fly them
 * into slots and hold them. InventoryWorld writes generated pictures, a model and a resource list,
 * loads the list into its own registry and hands the parsed description to a TestInventory.
 * TestInventory makes one record and one slot for each item added, and its notifier notes the
 * landings. An item has to be added before it can be landed or held, because a flight aims at its
 * slot. Slots are stepped by Frames, so Land runs frames until the flight is over.
 */
#pragma once

// The inventory on the scene test world: generated item pictures, badges and a 31-frame
// item model in a registry of their own, an inventory.xml description, a small derived
// inventory whose slots show their icons, and frames of 50 ms on the manual clock that step
// every slot (and, when given, a scene player).
//
// Items of the description: "key" (one piece, drop zone "chest"), "oar" (three pieces),
// "tinderbox" (interactive, three pieces, icons by count).

#include <memory>
#include <string>
#include <vector>

#include "authoring/MaterialWriter.h"
#include "authoring/ModelWriter.h"
#include "engine/core/FatalError.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "platform/system/Utf8.h"
#include "quest/inventory/InventoryBase.h"
#include "quest/inventory/InventoryNotifierBase.h"
#include "tests/scene/ScenePlayerWorld.h"
#include "tools/DataKeeper.h"

namespace InventoryTest {

// The width is widened to size_t before the product, so the pixel count does not wrap at 32 bits
// where size_t is larger.
inline TestSupport::Picture Filled(uint32_t width, uint32_t height, uint32_t colour) {
    return TestSupport::Picture{width, height, std::vector<uint32_t>(size_t{width} * height, colour)};
}

// A square in the colour with a darker frame and a dark cross, so that flips and scales show.
inline TestSupport::Picture Framed(uint32_t size, uint32_t colour) {
    TestSupport::Picture picture = Filled(size, size, colour);
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            // The frame is an eighth of the size on each side: for 64 it covers 0 to 7 and 56 to
            // 63, for 128 it is 16 pixels wide.
            const bool frame = x < size / 8 || y < size / 8 || x >= size - size / 8 || y >= size - size / 8;
            // For size 64 this marks x 30 to 33 in rows 0 to 31. Only the upper half has it, so an
            // upside-down picture looks different. Adding 2 to x, rather than taking 2 from the
            // half, keeps the unsigned arithmetic from wrapping at tiny sizes.
            const bool cross = x + 2 >= size / 2 && x <= size / 2 + 1 && y < size / 2;
            if (frame || cross) picture.pixels[size_t{y} * size + x] = 0xFF202020u;
        }
    }
    return picture;
}

// The shader paths follow the nesting of the resource list written by InventoryWorld: group
// "inventory", then "items", then the shader's name. The oar's parts each have a shader of their
// own, while the tinderbox's three parts share one.
constexpr const char* kDescription = R"(<inventory>
  <key shader="inventory/items/key" offset_point="64 64"><drop_zones><chest/></drop_zones></key>
  <oar shader="inventory/items/oar">
    <parts><oar_blade shader="inventory/items/oar_blade"/><oar_shaft shader="inventory/items/oar_shaft"/>
           <oar_grip shader="inventory/items/oar_grip"/></parts>
  </oar>
  <tinderbox shader="inventory/items/tinderbox" interactive="1">
    <parts><flint shader="inventory/items/tinderbox_big"/><steel shader="inventory/items/tinderbox_big"/>
           <tinder shader="inventory/items/tinderbox_big"/></parts>
    <icon><a count="2" shader="inventory/items/tinderbox_two"/></icon>
  </tinderbox>
</inventory>)";

// Counts the landings it is told of.
class CountingNotifier : public Ostrel::InventoryNotifierBase {
public:
    // Keeps the name and not the record, so the list can be read whatever becomes of the record.
    // An item that lands twice is listed twice.
    void OnItemArrived(Ostrel::InventoryItemRecord& record) override {
        arrivals.push_back(record.descriptor->GetName());
    }
    std::vector<std::string> arrivals;
};

// Slots 80 units apart whose windows hold their items' icons.
class TestInventory : public Ostrel::InventoryBase {
public:
    // With slots 64 units wide, a step of 80 leaves a gap of 16 between neighbours.
    static constexpr float kSlotStep = 80.0f;

    // The step and size belong to the base, so they are set in the body. They have to be in place
    // before the first Add, which sizes its new slot from slotSize_ and then lays the slots out.
    TestInventory(GameTools::DataKeeper& resources, SceneTools::SceneVariableManager& variables,
                  CorvaneEngine::GUIWindow* parent, GameTools::XMLNode<char>* description)
        : InventoryBase(&resources, nullptr, &variables, nullptr, parent, description) {
        slotStep_ = {kSlotStep, 0.0f};
        slotSize_ = {64.0f, 64.0f};
    }

    // The name must be that of an element in the description. Each call adds a further record with
    // a slot of its own.
    Ostrel::InventoryItemRecord& Add(const std::string& name, GameTools::XMLNode<char>* countLabel = nullptr) {
        records_.push_back(
            CreateItemRecord(&notifier, resources_, *FindItemNode(name), countLabel, nullptr, variables_));
        Ostrel::InventoryItemRecord& record = *records_.back();
        slots_.push_back(std::make_unique<Ostrel::InventorySlotBase>(*this, slotsWindow_, slotSize_));
        slots_.back()->SetItem(&record);
        // The icon's window becomes a child of the slot's window, so it is placed relative to the
        // slot and moves with it.
        record.icon->GetWindow()->SetParent(slots_.back()->GetWindow());
        // Runs after the new slot has joined the list, so that it is placed along with the others.
        LayoutSlots();
        return record;
    }
    // Matches by the record's address and not by item name, so two records of one item are told
    // apart. A record that is in no slot throws, and SlotPoint, Land and Hold pass that on.
    Ostrel::InventorySlotBase& SlotOf(const Ostrel::InventoryItemRecord& record) const {
        for (const auto& slot : slots_) {
            if (slot->GetItem() == &record) return *slot;
        }
        throw std::runtime_error("no slot");
    }
    void Step() const {
        for (const auto& slot : slots_) slot->Update();
    }
    // Changes the horizontal step only and moves nothing itself; the new value counts at the next
    // layout, such as the one in Add.
    void SetSlotStep(float x) { slotStep_.x = x; }

    CountingNotifier notifier;
};

class InventoryWorld {
public:
    static constexpr uint32_t kFrame = 50;
    static constexpr CorvaneEngine::Vector2 kScenePoint{400.0f, 300.0f};

    InventoryWorld() {
        // The pictures and the model are written before the resource list that names them is
        // loaded.
        WritePictures();
        WriteModel();
        scenes.Write("data\\inventory\\resources.xml", R"(<resources><inventory>
            <items>
              <shader name="key" texture_name="data\inventory\items\key" alpha_blend="1"/>
              <shader name="key_big" texture_name="data\inventory\items\key_big" alpha_blend="1"/>
              <shader name="oar" texture_name="data\inventory\items\oar" alpha_blend="1"/>
              <shader name="oar_blade" texture_name="data\inventory\items\oar_blade" alpha_blend="1"/>
              <shader name="oar_shaft" texture_name="data\inventory\items\oar_shaft" alpha_blend="1"/>
              <shader name="oar_grip" texture_name="data\inventory\items\oar_grip" alpha_blend="1"/>
              <shader name="tinderbox" texture_name="data\inventory\items\tinderbox" alpha_blend="1"/>
              <shader name="tinderbox_two" texture_name="data\inventory\items\tinderbox_two" alpha_blend="1"/>
              <shader name="tinderbox_big" texture_name="data\inventory\items\tinderbox_big" alpha_blend="1"/>
              <shader name="plus_on" texture_name="data\inventory\items\plus_on" alpha_blend="1"/>
              <shader name="plus_off" texture_name="data\inventory\items\plus_off" alpha_blend="1"/>
            </items>
            <models><model name="default_animation" file_name="models\default_animation.mdl"/></models>
          </inventory></resources>)");
        resources.LoadFromFile("data\\inventory\\resources.xml", true);
        // The parsed tree is kept as a member because the inventory is given a bare pointer into
        // it.
        description = SceneTest::SceneWorld::Parse(kDescription);
        inventory = std::make_unique<TestInventory>(resources, variables, World().GUI().GetFrontLayerWindow(),
                                                    description.get());
    }
    // The inventory goes first, while the description, the variables and the registry it was given
    // still exist.
    ~InventoryWorld() { inventory.reset(); }

    SceneTest::SceneWorld& World() { return scenes.world; }

    // Frames of 50 ms stepping the slots, then the work.
    void Frames(int count, const std::function<void()>& work = {}) {
        // The work runs inside the frame, after the slots have stepped, so it sees their new
        // state. Frames(3) moves the clock by 150 ms.
        for (int i = 0; i < count; ++i) {
            World().Frame(kFrame, [&] {
                inventory->Step();
                if (work) work();
            });
        }
    }

    // The piece flown in from the scene point, counted, and landed in its slot.
    void Land(Ostrel::InventoryItemRecord& record, const std::string& part = "") {
        inventory->IncrementItemCount(record);
        inventory->FlyItemToSlot(record, part, kScenePoint, SlotPoint(record), inventory->GetHeldItemWindow());
        // Waits until the state is 1 and no fly-in is left. The limit of 100 frames, 5 seconds on
        // the manual clock, keeps an endless flight from hanging the test; reaching it raises no
        // error here.
        for (int i = 0; i < 100 && (record.state != 1 || !record.flyIns.empty()); ++i) Frames(1);
    }
    // Lands a piece first, so that the slot has something counted to pick up.
    void Hold(Ostrel::InventoryItemRecord& record) {
        Land(record);
        inventory->PickItemFromSlot(inventory->SlotOf(record));
    }
    CorvaneEngine::Vector2 SlotPoint(const Ostrel::InventoryItemRecord& record) const {
        return inventory->SlotOf(record).GetWindow()->GetAbsolutePosition();
    }

    SceneTest::ScenePlayerWorld scenes;
    GameTools::DataKeeper resources;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<GameTools::XMLNode<char>> description;
    std::unique_ptr<TestInventory> inventory;

private:
    void WritePictures() {
        // The names match the shaders of the resource list one for one, so a picture added here
        // needs an entry there too.
        const struct {
            const char* name;
            uint32_t size;
            uint32_t colour;
        } pictures[] = {
            {"key", 64, 0xFFE0B040u},        {"key_big", 128, 0xFFE0B040u},      {"oar", 64, 0xFF8B5A2Bu},
            {"oar_blade", 128, 0xFF8B5A2Bu}, {"oar_shaft", 128, 0xFF6B4A1Bu},    {"oar_grip", 128, 0xFF4B3A0Bu},
            {"tinderbox", 64, 0xFFB03030u},  {"tinderbox_two", 64, 0xFF3070C0u}, {"tinderbox_big", 128, 0xFFB03030u},
            {"plus_on", 32, 0xFFF0F040u},    {"plus_off", 32, 0xFF40C040u},
        };
        for (const auto& picture : pictures) {
            World().WritePicture(std::string("data/inventory/items/") + picture.name + ".png",
                                 Framed(picture.size, picture.colour));
        }
    }
    // A 128 × 128 quad of 31 frames, centred on the origin.
    void WriteModel() {
        const auto folder = World().Install() / "data" / "inventory" / "models";
        std::filesystem::create_directories(folder);
        Authoring::ModelWriter::WriteTo(folder / "default_animation.mdl",
                                        Authoring::ModelWriter::MorphQuad(-64, -64, 64, 64, 31, 0, 0, 40));
        CorvaneEngine::ShaderDescriptor material;
        // A default material is written beside the model under the same base name.
        Authoring::MaterialWriter::WriteTo(folder / "default_animation.srf", material);
    }
};

// Only a FatalError is caught; other exceptions pass through. The marker text returned when
// nothing was thrown makes a comparison with the expected message fail readably.
inline std::string FatalText(const std::function<void()>& action) {
    try {
        action();
    } catch (const CorvaneEngine::FatalError& error) {
        return Platform::ToUtf8(error.GetMessage());
    }
    return "<no fatal error>";
}

}  // namespace InventoryTest
