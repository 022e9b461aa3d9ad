/*
 * Runs the inventory bar: it owns the item records and one slot per record, and moves the bar, the
 * scroll strip and the slots every frame. Update is the heart of it: it removes finished slots,
 * rebuilds the held and hovered slot from the records' states, and then handles clicks, opening,
 * scrolling and the give-item pop-up in a fixed order. Because heldSlot_ and hoveredSlot_ are raw
 * pointers into slots_, code that deletes slots has to clear them first. Scripts and this class
 * talk through named variables, several of which are one-shot requests that are cleared once read.
 */
#include "game/play/inventory/Inventory.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/inventory/GiveItemPopUpWindow.h"
#include "game/play/inventory/InventoryNotifier.h"
#include "game/play/inventory/InventorySlot.h"
#include "quest/QuestLog.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tools/DataKeeper.h"
#include "tools/GUITextTool.h"
#include "tools/ParseVector2.h"
#include "tools/Sprite2D.h"
#include "tools/XMLParser.h"

namespace TheGame {

namespace {

using CorvaneEngine::Vector2;
using Ostrel::InventoryItemRecord;
using State = InventoryItemRecord::State;

constexpr Vector2 kHiddenBarOffset{0.0f, -220.0f};
// Progress runs from 0 to 1, so a rate of 2 per second gives a slide of half a second; the open
// slide at 3 takes a third of a second.
constexpr float kVisibleSlideRate = 2.0f;
constexpr float kOpenSlideRate = 3.0f;
constexpr float kSlotMargin = 4.0f;
constexpr float kCloseToBarY = 300.0f;
constexpr float kEpsilon = 0.0001f;
constexpr int32_t kBarLayer = 50;
constexpr int32_t kGearsLayer = 202;
constexpr const char* kFinger = "finger";
constexpr const char* kUpdateIconsVariable = "_update_iss_icons";
constexpr const char* kPartiallyCollectedText = "gameplay/comments/inventory_item_partially_collected";
constexpr const char* kShowPopUpSound = "sounds/inventory/show_give_item_pop_up";
constexpr const char* kPopUpFlySound = "sounds/inventory/give_item_pop_up_item_fly";

float FrameTime() { return CorvaneEngine::TimerManager::Instance()->GetFrameTime(); }

Vector2 Pointer() { return CorvaneEngine::GUIManager::Instance()->GetMousePosition(); }

float Distance(const Vector2& a, const Vector2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

void SetShown(CorvaneEngine::GUIWindow* window, bool shown) {
    // Returning early when nothing changes keeps UpdateVisible from running every frame. Null is
    // accepted because UpdateInteractive passes it for icons that lack a plus sign.
    if (window == nullptr || window->visible == shown) return;
    window->visible = shown;
    window->UpdateVisible();
}

void SetInput(CorvaneEngine::GUIWindow* window, bool enabled) {
    if (window == nullptr || window->enabled == enabled) return;
    window->enabled = enabled;
    window->UpdateEnabled();
}

// Text that is empty or does not start with a number reads as 0, so a variable that was never
// written counts as zero.
int32_t ReadInteger(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

std::string SixDecimals(float value) { return CorvaneEngine::FloatToString(value, 6); }

}  // namespace

Inventory::Inventory(GameTools::DataKeeper* resources, SceneTools::SceneEventManager* events,
                     SceneTools::SceneVariableManager* variables, GameTools::SoundLibrary* sounds,
                     GUITools::GUITextTool* texts, CorvaneEngine::GUIWindow* parent,
                     GameTools::XMLNode<char>* description, GameTools::ScriptInitialiserBase* initialiser)
    : InventoryBase(resources, events, variables, sounds, parent, description),
      texts_(texts),
      popUpShown_(variables->GetOrCreateVariable(kPopUpShownVariable)) {
    gears_ = std::make_unique<GameTools::Sprite2D>(resources->GetShader(kGearsMaterial), Vector2{},
                                                   Vector2{-1.0f, -1.0f}, Vector2{1.0f, 1.0f});
    gears_->SetParent(heldItemWindow_);
    gears_->GetControl()->SetLayer(kGearsLayer);
    SetShown(gears_->GetControl(), false);
    // These are defaults for the layout. They must be set before ReadGeometry, which overwrites
    // only the values that the scene's info layer supplies.
    visibleSlotCount_ = 7;
    slotStep_ = Vector2{67.0f, 0.0f};
    slotSize_ = Vector2{65.0f, 64.0f};
    slotsWindow_->SetLayer(kBarLayer);
    notifier_ = std::make_unique<InventoryNotifier>(*this, sounds);
    // The steps below look up layers of this scene, so it has to exist before ReadGeometry,
    // FindButton and the pop-up.
    CreateScene(slotsWindow_, initialiser);
    LoadCounterText();
    ReadGeometry();
    leftButton_ = FindButton("scroll_left_button");
    rightButton_ = FindButton("scroll_right_button");
    if (resources->HasModel(kSlideModel)) {
        slideModel_ = resources->GetModel(kSlideModel);
    } else {
        // A missing model is not fatal: UpdateOpenClose still tracks the progress but leaves the
        // slide window where it is.
        Ostrel::LogQuestError(std::string("Inventory: Cannot find model '") + kSlideModel + "'!");
    }
    popUp_ = std::make_unique<GiveItemPopUpWindow>(*scene_, texts_);
    popUpShown_.clear();
}

// The slots and records go before the scene their strip belongs to.
Inventory::~Inventory() {
    heldSlot_ = nullptr;
    hoveredSlot_ = nullptr;
    records_.clear();
    slots_.clear();
    // The pop-up holds a reference to the scene and pointers to its layers, so it goes first.
    popUp_.reset();
    scene_.reset();
    gears_.reset();
}

// Construction.

void Inventory::CreateScene(CorvaneEngine::GUIWindow* parent, GameTools::ScriptInitialiserBase* initialiser) {
    scene_ = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, resources_, parent, texts_, sounds_, variables_,
                                                       events_, nullptr, false);
    if (!scene_->AreScriptsLoaded()) scene_->LoadScripts(initialiser);
    scene_->Start();
    slide_ = FindWindow(kSlideLayer, "slots_slide_parent");
    strip_ = FindWindow(kStripLayer, "slots_scroll_parent");
    viewport_ = FindWindow(kViewportLayer, "slots_scroll_clipper");
    // The lock is searched by name alone and the first match is taken, so a second layer called
    // "lock" would be ignored.
    SceneTools::SceneLayerContainer::Layers locks;
    scene_->GetLayerContainer()->FindLayersByName("lock", locks);
    if (!locks.empty()) lock_ = dynamic_cast<CorvaneEngine::GUICheckBox*>(locks.front()->GetWindow());
    if (lock_ == nullptr) Ostrel::RaiseQuestFatalError("Inventory: Cannot find 'lock' layer ");
}

CorvaneEngine::GUIWindow* Inventory::FindWindow(const char* path, const char* name) const {
    SceneTools::SceneLayer* layer = scene_->GetLayer(path);
    if (layer == nullptr || layer->GetWindow() == nullptr) {
        // The path does the lookup; the name serves only this message.
        Ostrel::RaiseQuestFatalError(std::string("Inventory: Cannot find layer '") + name + "'");
    }
    return layer->GetWindow();
}

CorvaneEngine::GUIButton* Inventory::FindButton(const char* name) const {
    SceneTools::SceneLayerContainer::Layers layers;
    scene_->GetLayerContainer()->FindLayersByName(name, layers);
    auto* button = layers.empty() ? nullptr : dynamic_cast<CorvaneEngine::GUIButton*>(layers.front()->GetWindow());
    if (button == nullptr) Ostrel::RaiseQuestFatalError(std::string("Inventory: Cannot find layer '") + name + "'");
    return button;
}

void Inventory::LoadCounterText() {
    try {
        counterText_ = GameTools::XMLParser().ParseFile(kCounterTextFile);
    } catch (const CorvaneEngine::FileError& error) {
        // A file error is logged and counterText_ is left as it was, so AddItem may pass a null
        // pointer on to CreateItemRecord.
        CorvaneEngine::LogError(error.GetMessage());
    }
}

void Inventory::ReadGeometry() {
    SceneTools::SceneLayer* info = scene_->GetLayer(kInfoLayer);
    if (info == nullptr || info->GetElement() == nullptr) return;
    GameTools::XMLNode<char>& element = *info->GetElement();
    // Each attribute is optional on its own; one that is absent leaves the constructor's default
    // in place.
    if (const char* count = element.GetAttribute("slots_count")) CorvaneEngine::StringToUInt(count, visibleSlotCount_);
    if (const char* step = element.GetAttribute("slots_position_step")) slotStep_ = GameTools::ParseVector2(step);
    if (const char* size = element.GetAttribute("slot_size")) slotSize_ = GameTools::ParseVector2(size);
}

// Items.

int32_t Inventory::AddItem(const std::string& name) {
    // The name may be that of a whole item or of one of its parts. The node found is the whole
    // item's in both cases, so a node name that differs from the request marks a part.
    GameTools::XMLNode<char>* element = FindItemNode(name);
    if (element == nullptr) {
        Ostrel::RaiseQuestFatalError("Inventory: AddItem(): Cannot find item or part with name '" + name +
                                     "' in inventory.xml!");
    }
    const bool isPart = element->GetName() != name;
    if (Ostrel::InventorySlotBase* slot = FindItem(element->GetName())) {
        // Each part is named once in inventory.xml, so a part handed over again is no new piece.
        if (!isPart || !HasCollectedPart(*slot->GetItem(), name)) {
            // Handing over a whole item again always raises its count, while a part counts only
            // the first time. Either way the existing slot's index is returned and no new slot is
            // made.
            IncrementItemCount(*slot->GetItem());
            if (isPart) collectedParts_[slot->GetItem()].push_back(name);
        }
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].get() == slot) return static_cast<int32_t>(i);
        }
    }
    records_.push_back(CreateItemRecord(notifier_.get(), resources_, *element, counterText_.get(), texts_, variables_));
    InventoryItemRecord& record = *records_.back();
    IncrementItemCount(record);
    // The parts are keyed by the record's address, which stays put because records_ holds pointers
    // and not the records themselves.
    if (isPart) collectedParts_[&record].push_back(name);
    slots_.push_back(std::make_unique<InventorySlot>(*this, strip_, slotSize_, *resources_, slide_));
    slots_.back()->SetItem(&record);
    // The new slot has no place yet, so every slot is put straight onto its target instead of
    // gliding there.
    ArrangeSlots(true);
    // Brings the new last slot into view at the right end. With 10 slots and 7 visible the strip
    // scrolls to index 3; with 7 or fewer the index is clamped to 0.
    ScrollTo(static_cast<int32_t>(slots_.size()) - static_cast<int32_t>(visibleSlotCount_), false);
    return static_cast<int32_t>(slots_.size() - 1);
}

bool Inventory::HasCollectedPart(const InventoryItemRecord& record, const std::string& part) const {
    const auto parts = collectedParts_.find(&record);
    return parts != collectedParts_.end() &&
           std::find(parts->second.begin(), parts->second.end(), part) != parts->second.end();
}

void Inventory::RemoveItem(const std::string& name) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        const InventoryItemRecord* record = slots_[i]->GetItem();
        if (record != nullptr && record->descriptor->GetName() == name) {
            // Deleting shifts the later indexes, so the loop ends here. The remaining slots then
            // glide into the gap.
            DeleteSlot(i);
            ArrangeSlots(false);
            return;
        }
    }
}

// A held item is let go before its slot goes; the record goes before the slot window its
// icon hangs in.
void Inventory::DeleteSlot(size_t index) {
    Ostrel::InventorySlotBase* slot = slots_[index].get();
    if (slot == heldSlot_) ReleaseHold();
    if (slot == hoveredSlot_) {
        hoveredSlot_ = nullptr;
        hoveredName_.clear();
    }
    InventoryItemRecord* record = slot->GetItem();
    // The slot lets go of the record before the record is destroyed, so it never holds a dangling
    // pointer.
    slot->SetItem(nullptr);
    if (record != nullptr) {
        // The entry has to go while the record is alive: a later record could be allocated at the
        // same address and would inherit these parts.
        collectedParts_.erase(record);
        DestroyItemRecord(*record);
        std::erase_if(records_, [&](const auto& held) { return held.get() == record; });
    }
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Inventory::ReleaseHold() {
    if (heldSlot_ == nullptr) return;
    // Only the sprite is hidden; the record's state is not changed here. DeleteSlot, the caller,
    // destroys the record right after.
    if (InventoryItemRecord* record = heldSlot_->GetItem()) record->sprite->SetVisible(false);
    heldSlot_ = nullptr;
    cursorName_ = "default";
}

InventorySlot* Inventory::FindSlotOf(const InventoryItemRecord& record) const {
    for (const auto& slot : slots_) {
        if (slot->GetItem() == &record) return static_cast<InventorySlot*>(slot.get());
    }
    return nullptr;
}

// The cast relies on AddItem being the place that fills slots_, with InventorySlot objects only.
// An index out of range throws from at().
InventorySlot& Inventory::GetSlot(size_t index) const { return static_cast<InventorySlot&>(*slots_.at(index)); }

void Inventory::GiveItem(const std::string& name) {
    InventorySlot& slot = GetSlot(static_cast<size_t>(AddItem(name)));
    InventoryItemRecord& record = *slot.GetItem();
    // The part stays empty when the whole item was given, and the pop-up then shows the item's own
    // name.
    const std::string part = FindItemNode(name) != nullptr && record.descriptor->GetName() != name ? name : "";
    // AddItem may just have started a scroll, so the target comes from GetSlotPosition, which
    // already allows for the distance still to go.
    FlyItemFromPopUp(record, part, GetSlotPosition(slot), popUp_.get(), heldItemWindow_);
    popUp_->SetItem(&record);
    if (!part.empty()) popUp_->NamePart(part);
    // Holds until the next UpdateSlots, which works the flag out again from the pieces in flight.
    arriving = true;
}

void Inventory::ShowGiveItemPopUp() {
    closeTimer = 0.0f;
    closeDelay = kCloseDelay;
    // The bar closes and stops reacting to the pointer while the pop-up is shown; UpdatePopUp
    // turns autoOpen on again when the pop-up closes. A checked lock still wins and opens the bar
    // in UpdateOpenClose.
    open = false;
    autoOpen = false;
    PlaySound(kShowPopUpSound);
    popUp_->OnStateChanged(true);
    popUpShown_ = "1";
}

bool Inventory::IsPointerOverInventory() const { return scene_->GetTopHoveredLayer() != nullptr; }

void Inventory::ArrangeSlots(bool immediately) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        InventorySlot& slot = GetSlot(i);
        // Targets are in the strip's coordinates, so scrolling does not change them. With the
        // default step of 67, slot 2 gets x = 4 + 2 * 67 = 138. Without the immediate move,
        // GlideSlots brings the windows there over the next frames.
        slot.target = Vector2{kSlotMargin + static_cast<float>(i) * slotStep_.x, 0.0f};
        if (immediately) slot.GetWindow()->SetPosition(slot.target);
    }
}

Vector2 Inventory::GetSlotPosition(const Ostrel::InventorySlotBase& slot) const {
    Vector2 position = slot.GetWindow()->GetAbsolutePosition();
    // While the strip scrolls, the slot will end up elsewhere, so the rest of the scroll is added.
    // With a target of -201 and the strip at -100, the result lies 101 to the left of the slot's
    // present place.
    if (scrollState_ != kIdle) position.x += LimitOffset(targetOffset_) - StripX();
    return position;
}

Vector2 Inventory::GetItemSlotCenter(const std::string& name) const {
    const Ostrel::InventorySlotBase* slot = FindItem(name);
    // An item without a slot gives the zero vector.
    if (slot == nullptr) return Vector2{};
    const Vector2 position = GetSlotPosition(*slot);
    return Vector2{position.x + slotSize_.x * 0.5f, position.y + slotSize_.y * 0.5f};
}

// Held items.

void Inventory::ApplyHeldItem(bool returnToSlot, bool animated) {
    if (heldSlot_ == nullptr) return;
    InventoryItemRecord& record = *heldSlot_->GetItem();
    // The variable is emptied before its address is handed on, so a result left from an earlier
    // application cannot be taken for this one's.
    applicationComplete_.clear();
    if (record.descriptor->AreAllDropZonesUsed()) {
        record.sprite->MoveInto(heldItemWindow_, kHeldItemLayer);
        record.sprite->PlayFlash();
        record.sprite->FadeOut(kFadeSpeed);
        // The slot stays while the sprite fades; RemoveUsedUpSlots deletes it only once the state
        // reads kGone.
        record.state = State::kUsedUp;
    } else if (returnToSlot) {
        ApplyItemAndReturn(animated, &applicationComplete_, record, GetSlotPosition(*heldSlot_), heldItemWindow_);
    } else {
        ApplyItemInHand(heldItemWindow_, &applicationComplete_, record, animated);
    }
}

void Inventory::ReturnHeldItem() {
    if (heldSlot_ != nullptr) ReturnItem(*heldSlot_->GetItem(), GetSlotPosition(*heldSlot_), heldItemWindow_);
}

void Inventory::FlyHeldItemToSlot() {
    if (heldSlot_ != nullptr) ReturnItemToSlot(*heldSlot_->GetItem(), GetSlotPosition(*heldSlot_), heldItemWindow_);
}

// Saving.

void Inventory::SaveItems(Ostrel::ProfileInventoryState& saved) const {
    saved.entries.clear();
    for (const auto& slot : slots_) {
        const InventoryItemRecord* record = slot->GetItem();
        // An item with no drop zone left is finished, though its slot may still be there while the
        // sprite fades, so it is not saved.
        if (record == nullptr || record->descriptor->AreAllDropZonesUsed()) continue;
        Ostrel::ProfileInventoryEntry entry;
        entry.name = record->descriptor->GetName();
        if (const auto parts = collectedParts_.find(record); parts != collectedParts_.end())
            entry.parts = parts->second;
        entry.collected = record->collectedCount;
        saved.entries.push_back(std::move(entry));
    }
    // The saved value is unsigned, so a negative index is raised to 0 before the cast.
    saved.barValue = static_cast<uint32_t>(std::max(firstVisible_, 0));
    saved.barFlag = lock_->checked;
}

void Inventory::LoadItems(const Ostrel::ProfileInventoryState& saved) {
    // Both pointers lead into slots_, and the parts are keyed by record addresses, so all three
    // are dropped together with the slots and records.
    heldSlot_ = nullptr;
    hoveredSlot_ = nullptr;
    collectedParts_.clear();
    records_.clear();
    slots_.clear();
    for (const Ostrel::ProfileInventoryEntry& entry : saved.entries) {
        // AddItem ends the game on an unknown name, so such an entry is caught here, logged and
        // skipped.
        if (FindItemNode(entry.name) == nullptr) {
            Ostrel::LogQuestError("Inventory: LoadItems(): Cannot find item '" + entry.name + "' in inventory.xml!");
            continue;
        }
        // AddItem counts one piece for the new record, which the lines below replace with the
        // saved parts and count.
        InventoryItemRecord& record = *GetSlot(static_cast<size_t>(AddItem(entry.name))).GetItem();
        collectedParts_[&record] = entry.parts;
        // A saved count above what the item now has is cut down: 5 saved for an item of 3 parts
        // loads as 3.
        record.collectedCount = std::min(entry.collected, record.descriptor->GetPartCount());
        record.icon->UpdateCount(variables_, record.collectedCount);
        if (record.descriptor->IsInteractive()) record.icon->RefreshIcon(record.collectedCount, variables_);
        record.sprite->SetVisible(false);
        record.state = State::kInSlot;
    }
    // The limit keeps a very large saved value from turning negative in the cast.
    firstVisible_ = static_cast<int32_t>(std::min<uint32_t>(saved.barValue, INT32_MAX));
    ArrangeSlots(true);
    // Each AddItem above may have started a scroll. The immediate form ends it, clamps the saved
    // index to the slots really loaded and sets the strip in one go.
    ScrollTo(firstVisible_, true);
    lock_->checked = saved.barFlag;
}

// The frame.

void Inventory::Update(bool interfaceHidden) {
    UpdateVisibleSlide();
    // The give-item pop-up is a part of the bar's scene: the bar stays on screen while it is
    // open, even while the game keeps the slots from taking clicks.
    SetShown(slotsWindow_, active_ || popUp_->IsOpen());
    scene_->Update();
    SetInput(slide_, active_);
    SetInput(strip_, open);
    // Slots are removed before UpdateSlots sets the held and hovered pointers for this frame, so
    // those never point to a slot deleted here.
    if (RemoveUsedUpSlots()) ArrangeSlots(false);
    UpdateSlots(interfaceHidden);
    // Cleared in each frame before the click is handled, so a use request lasts until the next
    // Update.
    pendingUseName.clear();
    if (!interfaceHidden) {
        HandleSlotClick();
        // When the inventory turns inactive, a held item goes back without a flight: its sprite is
        // hidden and its state set at once. heldSlot_ itself is reset by the next UpdateSlots.
        if (heldSlot_ != nullptr && !active_) {
            heldSlot_->GetItem()->sprite->SetVisible(false);
            heldSlot_->GetItem()->state = State::kInSlot;
        }
        UpdateGears();
        UpdateCursorRequest();
        UpdateOpenClose();
        UpdateScroll();
        UpdatePopUp();
        GlideSlots();
        // This runs last, so UpdateScroll works with the press state recorded at the end of the
        // previous frame, while HandleSlotClick asks the mouse directly.
        TrackPress();
    }
}

void Inventory::UpdateVisibleSlide() {
    visibleProgress =
        std::clamp(visibleProgress + FrameTime() * kVisibleSlideRate * (visible ? 1.0f : -1.0f), 0.0f, 1.0f);
    // Squaring the remaining part makes the bar slow down as it arrives. At a progress of 0.5 the
    // factor is 0.25, which puts the bar at y = -55 instead of halfway at -110.
    const float hidden = (1.0f - visibleProgress) * (1.0f - visibleProgress);
    slotsWindow_->SetPosition(Vector2{kHiddenBarOffset.x * hidden, kHiddenBarOffset.y * hidden});
}

bool Inventory::RemoveUsedUpSlots() {
    bool removed = false;
    // Going backwards keeps the indexes still to be visited valid, as DeleteSlot shifts only the
    // slots behind the deleted one.
    for (size_t i = slots_.size(); i-- > 0;) {
        const InventoryItemRecord* record = slots_[i]->GetItem();
        if (record != nullptr && record->state == State::kGone) {
            DeleteSlot(i);
            removed = true;
        }
    }
    return removed;
}

void Inventory::UpdateSlots(bool interfaceHidden) {
    arriving = false;
    itemInUse = false;
    // The held slot is not remembered from frame to frame: UpdateSlot finds it again from the
    // records' states, and likewise the hovered slot from the pointer.
    heldSlot_ = nullptr;
    cursorName_.clear();
    hoveredSlot_ = nullptr;
    hoveredName_.clear();
    std::string& updateIcons = variables_->GetOrCreateVariable(kUpdateIconsVariable);
    // Scripts ask for new icons by writing any text here. It is read once and cleared, so all
    // interactive slots rebuild in the same single frame.
    const bool rebuildIcons = !updateIcons.empty();
    updateIcons.clear();
    bool closeToBar = false;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (UpdateSlot(GetSlot(i), interfaceHidden, rebuildIcons)) closeToBar = true;
    }
    if (closeToBar && !open) OpenBar();
}

// True when the slot's item, or a piece of it, is flying close to the bar.
bool Inventory::UpdateSlot(InventorySlot& slot, bool interfaceHidden, bool rebuildIcons) {
    InventoryItemRecord& record = *slot.GetItem();
    // A copy taken at the start, so the checks below use this state even if UpdateInteractive
    // changes the record on the way.
    const uint32_t state = record.state;
    if (state == State::kHeld || state == State::kApplied || state == State::kAppliedAndReturning) {
        heldSlot_ = &slot;
        cursorName_ = kFinger;
    }
    const Vector2 pointer = Pointer();
    // The viewport is tested too because a slot scrolled out of the clipped area still has a
    // window there that could contain the pointer.
    if (slot.GetWindow()->IsPointInside(pointer) && viewport_->IsPointInside(pointer)) {
        hoveredSlot_ = &slot;
        hoveredName_ = record.descriptor->GetDisplayName();
    }
    bool closeToBar =
        (state == State::kPutBack || state == State::kFlyingToSlot) && record.sprite->GetPosition().y < kCloseToBarY;
    for (const auto& flyIn : record.flyIns) {
        arriving = true;
        // A piece waiting in the open pop-up is not on its way yet.
        if (!popUp_->IsOpen() && flyIn->GetPicture().GetPosition().y < kCloseToBarY) closeToBar = true;
    }
    if (state == State::kApplied) itemInUse = true;
    if (record.descriptor->IsInteractive()) UpdateInteractive(record, rebuildIcons);
    slot.Update(interfaceHidden);
    const std::string& name = record.descriptor->GetName();
    const Vector2 position = slot.GetWindow()->GetPosition();
    // The position is relative to the strip, so it shows gliding but not scrolling. Slot 1 at rest
    // with the default step gives "71.000000".
    variables_->SetVariable("_slot_" + name + "_position_x", SixDecimals(position.x));
    variables_->SetVariable("_slot_" + name + "_position_y", SixDecimals(position.y));
    return closeToBar;
}

void Inventory::UpdateInteractive(InventoryItemRecord& record, bool rebuildIcons) {
    const std::string& name = record.descriptor->GetName();
    const bool on = ReadInteger(variables_->GetOrCreateVariable("_interactive_counter_" + name)) > 0;
    // Exactly one of the two plus signs is shown, on when the counter is above 0 and off
    // otherwise; an icon may lack either of them.
    SetShown(record.icon->GetPlusOn() != nullptr ? record.icon->GetPlusOn()->GetControl() : nullptr, on);
    SetShown(record.icon->GetPlusOff() != nullptr ? record.icon->GetPlusOff()->GetControl() : nullptr, !on);
    std::string& complete = variables_->GetOrCreateVariable("_interactive_complete_" + name);
    // A completion that comes while the item is being applied is left in the variable and handled
    // in a later frame, once that state is over. Clearing it afterwards keeps the fade from
    // starting again.
    if (ReadInteger(complete) != 0 && record.state != State::kApplied && record.state != State::kAppliedAndReturning) {
        record.sprite->MoveInto(heldItemWindow_, kHeldItemLayer);
        record.sprite->PlayFlash();
        record.sprite->FadeOut(kFadeSpeed);
        record.state = State::kUsedUp;
        complete.clear();
    }
    if (rebuildIcons) record.icon->RefreshIcon(record.collectedCount, variables_);
}

void Inventory::HandleSlotClick() {
    if (!CorvaneEngine::GUIManager::Instance()->IsMouse1Pressed() || hoveredSlot_ == nullptr) return;
    if (heldSlot_ != nullptr) {
        // With an item in hand, only a click on its own slot counts and puts it back; clicks on
        // other slots do nothing.
        if (hoveredSlot_ == heldSlot_) PutItemBack(*hoveredSlot_);
        return;
    }
    if (itemInUse || !enabled_) return;
    const InventoryItemRecord& record = *hoveredSlot_->GetItem();
    // An incomplete item cannot be picked up or used; the click only sets the comment. This test
    // comes first, so it holds for interactive items as well.
    if (record.collectedCount < record.descriptor->GetPartCount()) {
        commentText = texts_ != nullptr ? texts_->GetText(kPartiallyCollectedText) : std::u16string();
    } else if (record.descriptor->IsInteractive()) {
        pendingUseName = record.descriptor->GetName();
    } else {
        PickItemFromSlot(*hoveredSlot_);
    }
}

void Inventory::UpdateGears() {
    for (const auto& record : records_) {
        // There is one gears sprite, so it follows the first held record and the function returns
        // there. Falling out of the loop means no held item, or gears not wanted, and hides it.
        if (!gearsShown || record->state != State::kHeld) continue;
        const Vector2 position = record->sprite->GetPosition();
        const Vector2 offset = record->descriptor->GetGearsOffset();
        gears_->SetPosition(Vector2{position.x + offset.x, position.y + offset.y});
        SetShown(gears_->GetControl(), true);
        return;
    }
    SetShown(gears_->GetControl(), false);
}

void Inventory::UpdateCursorRequest() {
    cursorRequested_ = true;
    if (heldSlot_ == nullptr) {
        const Vector2 pointer = Pointer();
        const bool overButton = leftButton_->IsPointInside(pointer) || rightButton_->IsPointInside(pointer);
        if (overButton || (hoveredSlot_ != nullptr && enabled_)) cursorName_ = kFinger;
    } else if (heldSlot_->GetItem()->state == State::kHeld) {
        // An item simply held asks for no cursor. In the applied states the request stays on, with
        // the finger that UpdateSlot chose.
        cursorRequested_ = false;
    }
}

void Inventory::OpenBar() {
    closeTimer = 0.0f;
    closeDelay = kCloseDelay;
    open = true;
}

void Inventory::CloseBar() {
    closeTimer = 0.0f;
    closeDelay = kCloseDelay;
    open = false;
}

void Inventory::UpdateOpenClose() {
    const float dt = FrameTime();
    if (lock_->checked) {
        OpenBar();
        // The lock skips the slide: the bar is fully open in the same frame, and the step further
        // down is clamped to 1.
        openProgress = 1.0f;
    } else if (autoOpen) {
        const float y = Pointer().y;
        if (open) {
            if (y > kKeepOpenUpToY) {
                // The timer adds up only while the pointer stays below the limit; coming back
                // above it starts the delay afresh.
                closeTimer += dt;
                if (closeTimer > closeDelay) CloseBar();
            } else {
                closeTimer = 0.0f;
            }
        } else if (y < kOpenBelowY) {
            OpenBar();
        }
    }
    openProgress = std::clamp(openProgress + dt * kOpenSlideRate * (open ? 1.0f : -1.0f), 0.0f, 1.0f);
    // The slide window follows the centre of the slide model's frame box at the progress.
    if (slideModel_ == nullptr) return;
    const auto& frames = slideModel_->GetFrameBounds();
    if (frames.empty()) return;
    // Progress is spread over the gaps between frames. With 11 frames a progress of 0.25 gives
    // 2.5, so frames 2 and 3 are mixed half and half. At 1 both indexes are 10, and the clamp
    // keeps the second inside the list.
    const float position = openProgress * static_cast<float>(frames.size() - 1);
    const size_t first = std::min(static_cast<size_t>(position), frames.size() - 1);
    const size_t second = std::min(first + 1, frames.size() - 1);
    const float blend = position - static_cast<float>(first);
    const CorvaneEngine::Transform box =
        CorvaneEngine::Transform::FromLerpedBoxes(frames[first], frames[second], blend);
    slide_->SetPosition(Vector2{box.centre.x, box.centre.y});
}

void Inventory::UpdatePopUp() {
    if (popUp_->IsCloseRequested()) {
        popUp_->OnStateChanged(false);
        popUpShown_.clear();
        autoOpen = true;
        // Cleared only until the next UpdateSlots, which sets it again if pieces are still in
        // flight. From then on those pieces may also open the bar, as the pop-up no longer counts
        // as open.
        arriving = false;
        PlaySound(kPopUpFlySound);
    }
    // Cleared every frame, so one request closes the pop-up once.
    popUp_->ClearCloseRequest();
}

void Inventory::GlideSlots() {
    const float step = kGlideSpeed * FrameTime();
    for (size_t i = 0; i < slots_.size(); ++i) {
        InventorySlot& slot = GetSlot(i);
        CorvaneEngine::GUIWindow& window = *slot.GetWindow();
        const Vector2 position = window.GetPosition();
        if (std::fabs(position.x - slot.target.x) < kEpsilon && std::fabs(position.y - slot.target.y) < kEpsilon) {
            continue;
        }
        const float gap = slot.target.x - position.x;
        // The last step lands exactly on the target instead of passing it. With a step of 5, a gap
        // of -40 moves the slot 5 to the left and a gap of -3 puts it in place. The y value is
        // taken over only on arrival.
        const float x = std::fabs(gap) <= step ? slot.target.x : position.x + std::copysign(step, gap);
        window.SetPosition(Vector2{x, std::fabs(gap) <= step ? slot.target.y : position.y});
    }
}

void Inventory::TrackPress() {
    CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    // Both flags describe a single frame, while pressing_ lasts from the press to the release.
    clicked_ = false;
    pressStarted_ = false;
    if (gui.IsMouse1Pressed()) {
        pressPosition_ = Pointer();
        pressing_ = true;
        pressStarted_ = true;
        pressTime_ = 0.0f;
    } else if (pressing_ && !gui.IsMouse1Held()) {
        // A release counts as a click only if it came soon enough and close enough to where the
        // press began; otherwise it was a hold or a drag.
        clicked_ = pressTime_ <= kClickTime && Distance(Pointer(), pressPosition_) <= kClickDistance;
        pressing_ = false;
    } else if (pressing_) {
        pressTime_ += FrameTime();
    }
}

// The strip: its x is the scroll offset, 0 showing slot 0 at the left.

float Inventory::StripX() const { return strip_->GetPosition().x; }

void Inventory::SetStripX(float x) { strip_->SetPosition(Vector2{x, strip_->GetPosition().y}); }

float Inventory::ViewWidth() const { return viewport_->GetSize().x; }

float Inventory::StripWidth() const { return static_cast<float>(slots_.size()) * slotStep_.x; }

// Between the offset that shows the last slot at the viewport's right edge and 0.
float Inventory::LimitOffset(float offset) const {
    const float view = ViewWidth();
    const float width = StripWidth();
    if (view >= width) return 0.0f;
    // Ten slots of 67 make a strip of 670; in a viewport of 469 the offset stays between -201 and
    // 0. A strip that fits has 0 as its only offset, which the return above settles, since clamp
    // needs its bounds in order.
    return std::clamp(offset, view - width, 0.0f);
}

int32_t Inventory::ClampIndex(int32_t index) const {
    // With 10 slots and 7 visible the last allowed first index is 3; with fewer slots than places
    // it is 0.
    const int32_t last = std::max(0, static_cast<int32_t>(slots_.size()) - static_cast<int32_t>(visibleSlotCount_));
    return std::clamp(index, 0, last);
}

void Inventory::ScrollLeft() {
    // The first press scrolls by a whole page, and each further press during the move by one slot.
    // From first slot 9 with 7 visible the target is 2, an offset of -134. A direction of 1 moves
    // the strip to the right.
    targetIndex_ = ClampIndex(scrollState_ == kMoving ? targetIndex_ - 1
                                                      : firstVisible_ - static_cast<int32_t>(visibleSlotCount_));
    targetOffset_ = -slotStep_.x * static_cast<float>(targetIndex_);
    scrollDirection_ = 1;
    scrollState_ = kMoving;
}

void Inventory::ScrollRight() {
    // The mirror of ScrollLeft. From slot 0 of 12 with 7 visible, the page would lead to index 7,
    // which is clamped to 5, an offset of -335.
    targetIndex_ = ClampIndex(scrollState_ == kMoving ? targetIndex_ + 1
                                                      : firstVisible_ + static_cast<int32_t>(visibleSlotCount_));
    targetOffset_ = -slotStep_.x * static_cast<float>(targetIndex_);
    scrollDirection_ = -1;
    scrollState_ = kMoving;
}

void Inventory::ScrollTo(int32_t index, bool immediately) {
    // Only a strip with more slots than places is animated. If all slots fit, the call falls
    // through to the direct placement, whatever was asked for.
    if (!immediately && slots_.size() > visibleSlotCount_) {
        if (index == firstVisible_) return;
        targetIndex_ = ClampIndex(index);
        targetOffset_ = -slotStep_.x * static_cast<float>(targetIndex_);
        scrollDirection_ = firstVisible_ < targetIndex_ ? -1 : 1;
        scrollState_ = kMoving;
        return;
    }
    targetIndex_ = ClampIndex(index);
    SetStripX(-slotStep_.x * static_cast<float>(targetIndex_));
    firstVisible_ = targetIndex_;
    scrollState_ = kIdle;
}

void Inventory::ScrollToItem(const std::string& name) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        const InventoryItemRecord* record = slots_[i]->GetItem();
        if (record == nullptr || record->descriptor->GetName() != name) continue;
        const int32_t index = static_cast<int32_t>(i);
        // An item already in view causes no scroll: with first slot 2 and 7 visible, that is
        // indexes 2 to 8. Otherwise it goes to the left edge, as far as ClampIndex allows.
        if (index < firstVisible_ || index >= firstVisible_ + static_cast<int32_t>(visibleSlotCount_)) {
            ScrollTo(index, false);
        }
        return;
    }
}

bool Inventory::PressedOn(const CorvaneEngine::GUIButton* button, bool startedThisFrame) const {
    if (!button->enabled || !(startedThisFrame ? pressStarted_ : pressing_)) return false;
    const Vector2 pointer = Pointer();
    // The pointer must still be near the place of the press, so a press begun elsewhere and
    // dragged onto the button does not scroll.
    return button->IsPointInside(pointer) && Distance(pointer, pressPosition_) < kClickDistance;
}

bool Inventory::IsTargetAhead() const {
    // Equality counts as ahead, so a moving strip goes one step past its target before this turns
    // false; the snapping state then brings it back to a slot edge.
    return scrollDirection_ < 0 ? targetOffset_ <= StripX() : targetOffset_ >= StripX();
}

void Inventory::MoveStrip(float distance) { SetStripX(StripX() + distance); }

void Inventory::UpdateScroll() {
    const float dt = FrameTime();
    const float step = kScrollSpeed * dt;
    // Adding 0.1 forgives a strip that is up to a tenth of a slot short: at -130 with a step of 67
    // the sum is 2.04, which gives slot 2, while -100 gives slot 1.
    firstVisible_ = static_cast<int32_t>(std::trunc(0.1f - StripX() / slotStep_.x));
    const int32_t lastFirst = static_cast<int32_t>(slots_.size()) - static_cast<int32_t>(visibleSlotCount_);
    // A disabled arrow also fails PressedOn, so a scroll kept going by a held button stops when
    // the end is reached.
    SetInput(leftButton_, firstVisible_ > 0);
    SetInput(rightButton_, lastFirst - firstVisible_ > 0);
    switch (scrollState_) {
        case kIdle: {
            // The arrows do not start a scroll while an item is picked.
            if (pressing_ && !IsItemPicked()) {
                if (PressedOn(leftButton_, false)) {
                    ScrollLeft();
                    return;
                }
                if (PressedOn(rightButton_, false)) {
                    ScrollRight();
                    return;
                }
            }
            const float view = ViewWidth();
            const float width = StripWidth();
            // Removing slots can leave the strip beyond its new end. It then moves right until the
            // last slot meets the viewport's right edge: with 9 slots in 469 it goes from -201 to
            // -134.
            if (view < width && StripX() < view - width) SetStripX(std::min(StripX() + step, view - width));
            return;
        }
        case kMoving: {
            if (PressedOn(leftButton_, true)) {
                ScrollLeft();
                return;
            }
            if (PressedOn(rightButton_, true)) {
                ScrollRight();
                return;
            }
            // Holding the button keeps the strip moving even after the target is passed; the move
            // ends only when the target is behind and no arrow is held.
            if (IsTargetAhead() || PressedOn(leftButton_, false) || PressedOn(rightButton_, false)) {
                MoveStrip(static_cast<float>(scrollDirection_) * step);
                return;
            }
            // The strip stops at an arbitrary place, so the target becomes the nearest slot edge
            // within the limits: with a step of 67, -210 rounds to -201.
            targetOffset_ = LimitOffset(std::min(std::floor(StripX() / slotStep_.x + 0.5f) * slotStep_.x, 0.0f));
            scrollDirection_ = StripX() < targetOffset_ ? 1 : -1;
            scrollState_ = kSnapping;
            return;
        }
        default: {
            if (IsTargetAhead()) MoveStrip(static_cast<float>(scrollDirection_) * step);
            // Once the strip reaches or passes the edge it is set exactly on it, so no rounding
            // error is carried into the next scroll.
            if (!IsTargetAhead() || std::fabs(StripX() - targetOffset_) < kEpsilon) {
                SetStripX(targetOffset_);
                scrollState_ = kIdle;
            }
            return;
        }
    }
}

}  // namespace TheGame
