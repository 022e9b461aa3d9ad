#pragma once

// The inventory bar on the scene test world: the items' registry of the inventory model
// tests, with the bar's own resources added (a white and a checker material, the 11-frame
// slide whose centre lifts the slots 10 units a frame from (0, -100) to (0, 0), the 16-frame name
// plate "map/scroll", the gears and the slot flash), a bar scene with a 469-unit viewport
// (7 slots of 67) at (60, 4), the scroll buttons left and right of it, the lock box and the
// give-item pop-up, and ten plain items "i0" … "i9" besides key, oar and tinderbox. Frames
// last 20 ms; the pointer and MOUSE1 are injected into the engine window.

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/gui/GUIWindow.h"
#include "game/play/inventory/Inventory.h"
#include "game/play/inventory/InventorySlot.h"
#include "quest/inventory/InventoryItemRecord.h"
#include "tests/quest/inventory/InventoryTestWorld.h"

namespace InventoryBarTest {

constexpr const char* kBarScene = R"(<ui_inventory><scripts><s file_name="ui_inventory.lua"/></scripts>
<animations/><maps/><layers>
  <inventory>
    <info><inventory slots_count="7" slots_position_step="67 0" slot_size="65 64"/></info>
    <slots_parent>
      <slots_slide_parent>
        <background shader="ingame_ui/white" position="0 0" size="800 76" color="0.35 0.25 0.15 1"/>
        <slots_scroll_clipper position="60 4" size="469 150" clip="1">
          <slots_scroll_parent position="0 0" size="10 10"/>
        </slots_scroll_clipper>
        <scroll_left_button type="button" shader="ingame_ui/white" position="10 10" size="40 56" color="0.8 0.8 0.2 1"/>
        <scroll_right_button type="button" shader="ingame_ui/white" position="540 10" size="40 56" color="0.8 0.8 0.2 1"/>
        <lock type="check_box" shader="ingame_ui/white" position="600 20" size="30 30" color="0.2 0.6 0.9 1"/>
      </slots_slide_parent>
    </slots_parent>
  </inventory>
  <give_item_pop_up shader="ingame_ui/white" position="200 250" size="400 200" color="0.9 0.9 0.8 1">
    <window><background position="0 0" size="400 200">
      <item_place position="150 40" size="100 100"/>
      <you_got_label type="text_label" position="0 150" size="400 40"/>
      <close_button type="button" position="370 170" size="20 20"/>
    </background></window>
  </give_item_pop_up>
</layers></ui_inventory>)";

constexpr const char* kBarScript = R"(
function ON_OPEN_GIVE_ITEM_POPUP(s) note('pop-up open') end
function ON_CLOSE_GIVE_ITEM_POPUP(s) note('pop-up close') end
)";

constexpr const char* kDescription = R"(<inventory>
  <key shader="inventory/items/key" offset_point="64 64"><drop_zones><chest/></drop_zones></key>
  <oar shader="inventory/items/oar">
    <parts><oar_blade shader="inventory/items/oar_blade"/><oar_shaft shader="inventory/items/oar_shaft"/>
           <oar_grip shader="inventory/items/oar_grip"/></parts>
  </oar>
  <tinderbox shader="inventory/items/tinderbox" interactive="1"/>
  <i0 shader="inventory/items/key"/><i1 shader="inventory/items/oar"/><i2 shader="inventory/items/tinderbox"/>
  <i3 shader="inventory/items/key"/><i4 shader="inventory/items/oar"/><i5 shader="inventory/items/tinderbox"/>
  <i6 shader="inventory/items/key"/><i7 shader="inventory/items/oar"/><i8 shader="inventory/items/tinderbox"/>
  <i9 shader="inventory/items/key"/>
</inventory>)";

class BarWorld {
public:
    static constexpr uint32_t kFrame = 20;
    static constexpr float kSlideX = 60.0f;

    explicit BarWorld(const std::string& scene = kBarScene) {
        items.inventory.reset();
        items.description = SceneTest::SceneWorld::Parse(kDescription);
        World().Resources();
        WriteResources();
        items.scenes.Write("data\\ingame_ui\\ui_inventory.xml", scene);
        items.scenes.Write("data\\ingame_ui\\ui_inventory.lua", kBarScript);
        items.resources.LoadFromFile("data\\ingame_ui\\resources.xml", true);
    }
    ~BarWorld() { bar.reset(); }

    TheGame::Inventory& Create(GUITools::GUITextTool* texts = nullptr) {
        bar = std::make_unique<TheGame::Inventory>(&items.resources, nullptr, &items.variables, nullptr, texts,
                                                   World().GUI().GetFrontLayerWindow(), items.description.get(),
                                                   &items.scenes.initialiser);
        return *bar;
    }

    SceneTest::SceneWorld& World() { return items.World(); }

    void Frames(int count, bool interfaceHidden = false) {
        for (int i = 0; i < count; ++i) World().Frame(kFrame, [&] { bar->Update(interfaceHidden); });
    }
    // The pointer at the GUI point.
    void Point(float x, float y) { World().Input().MouseMotion(static_cast<int>(x), 599 - static_cast<int>(y)); }
    void Button(bool down) {
        const CorvaneEngine::Vector2 pointer = World().GUI().GetMousePosition();
        World().Input().MouseButton(SDL_BUTTON_LEFT, down, static_cast<int>(pointer.x),
                                    599 - static_cast<int>(pointer.y));
    }
    // Down for a frame, up for a frame at the GUI point.
    void Click(float x, float y) {
        Point(x, y);
        Frames(1);
        Button(true);
        Frames(1);
        Button(false);
        Frames(1);
    }
    // The pointer low enough to open the bar, and frames until the slots are fully up.
    void OpenBar() {
        Point(300.0f, 10.0f);
        Frames(20);
    }
    CorvaneEngine::Vector2 SlotCentre(size_t index) const {
        const CorvaneEngine::Vector2 corner = bar->GetSlot(index).GetWindow()->GetAbsolutePosition();
        return {corner.x + 32.0f, corner.y + 32.0f};
    }
    void ClickSlot(size_t index) {
        const CorvaneEngine::Vector2 centre = SlotCentre(index);
        Click(centre.x, centre.y);
    }
    Ostrel::InventoryItemRecord& Record(size_t index) const { return *bar->GetSlot(index).GetItem(); }
    // Adds and lands each item in its slot (state 1).
    void Carry(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            Ostrel::InventoryItemRecord& record = *bar->GetSlot(static_cast<size_t>(bar->AddItem(name))).GetItem();
            bar->SetItemState(record, Ostrel::InventoryItemRecord::kInSlot);
        }
    }

    InventoryTest::InventoryWorld items;
    std::unique_ptr<TheGame::Inventory> bar;

private:
    void WriteResources() {
        const auto folder = World().Install() / "data" / "ingame_ui";
        std::filesystem::create_directories(folder / "models");
        Authoring::ModelWriter::WriteTo(folder / "models" / "slide.mdl",
                                        Authoring::ModelWriter::MorphQuad(-5, -105, 5, -95, 11, 0, 10, 0));
        Authoring::ModelWriter::WriteTo(folder / "models" / "scroll.mdl",
                                        Authoring::ModelWriter::MorphQuad(0, 0, 120, 40, 16, 0, 0, 0));
        CorvaneEngine::ShaderDescriptor material;
        Authoring::MaterialWriter::WriteTo(folder / "models" / "slide.srf", material);
        Authoring::MaterialWriter::WriteTo(folder / "models" / "scroll.srf", material);
        items.scenes.Write("data\\ingame_ui\\resources.xml", R"(<resources>
            <ingame_ui><shader name="white" texture_name="data\scene\white" alpha_blend="1"/></ingame_ui>
            <gameplay><ui><inventory>
              <shader name="slot_flash" texture_name="data\scene\white" alpha_blend="1"/>
              <model name="slide" file_name="models\slide.mdl"/>
            </inventory></ui></gameplay>
            <map><shader name="scroll" texture_name="data\scene\checker" alpha_blend="1"/>
                 <model name="scroll" file_name="models\scroll.mdl"/></map>
            <ui><cursors><shader name="gears" texture_name="data\scene\checker" alpha_blend="1"/></cursors></ui>
          </resources>)");
    }
};

}  // namespace InventoryBarTest
