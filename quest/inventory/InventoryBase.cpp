/*
 * Runs the life of inventory items: creating their records, flying them into slots, holding,
 * applying and returning them. Each record is a small state machine: SetItemState performs the
 * entry action of a state, and repeated UpdateSlotItem calls advance it when animations, flights
 * or outside signals finish. Flight points and application data are stored in the record before
 * the state is set, because the entry actions and later steps read them from there. Parts on their
 * way to a slot are separate fly-in controllers owned by the record, and it counts as arrived when
 * none is left.
 */
#include "quest/inventory/InventoryBase.h"

#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "quest/QuestLog.h"
#include "quest/inventory/GiveItemPopUpWindowBase.h"
#include "scene/SceneVariableManager.h"
#include "tools/SoundLibrary.h"

namespace Ostrel {

namespace {

using CorvaneEngine::Vector2;
using State = InventoryItemRecord::State;

// Where a flight to a slot bends toward, and where a flight out of the pop-up starts.
constexpr Vector2 kFlightControl{512.0f, 386.0f};
constexpr Vector2 kPopUpFlightStart{512.0f, 400.0f};
constexpr Vector2 kNoOffset{};
constexpr float kSoundFadeTime = 0.2f;

CorvaneEngine::GUIWindow* CreateLayerWindow(CorvaneEngine::GUIWindow* parent, int32_t layer) {
    CorvaneEngine::GUIWindow* window = CorvaneEngine::GUIManager::Instance()->CreateWindow(parent);
    window->SetLayer(layer);
    return window;
}

// Without a GUI manager the window is left alone. Otherwise it is deleted only if the manager's
// list still contained it, so a window that was already taken out is not deleted here.
void DeleteWindow(CorvaneEngine::GUIWindow* window) {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (gui == nullptr) return;
    gui->RemoveTopWindow(window);
    if (gui->GetWindows().Remove(window)) delete window;
}

}  // namespace

// The variable manager is used at once and must not be null, whereas sounds and description may
// be: PlaySound and FindItemNode check for that.
InventoryBase::InventoryBase(GameTools::DataKeeper* resources, SceneTools::SceneEventManager* events,
                             SceneTools::SceneVariableManager* variables, GameTools::SoundLibrary* sounds,
                             CorvaneEngine::GUIWindow* parent, GameTools::XMLNode<char>* description)
    : resources_(resources),
      events_(events),
      variables_(variables),
      applicationComplete_(variables->GetOrCreateVariable(kApplicationCompleteVariable)),
      sounds_(sounds),
      slotsWindow_(CreateLayerWindow(parent, 1)),
      heldItemWindow_(CreateLayerWindow(parent, kHeldItemLayer)),
      description_(description) {}

// The items' pictures hang under the windows: records go first, then the slots.
InventoryBase::~InventoryBase() {
    records_.clear();
    slots_.clear();
    DeleteWindow(slotsWindow_);
    DeleteWindow(heldItemWindow_);
}

int32_t InventoryBase::AddItem(const std::string&) { return 0; }

void InventoryBase::RemoveItem() {}

void InventoryBase::PlaySound(const char* name) const {
    if (sounds_ != nullptr) sounds_->PlaySound(name, false, kSoundFadeTime);
}

// Spaces the slots along x only; with a horizontal step of 80 they stand at 0, 80 and 160.
void InventoryBase::LayoutSlots() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i]->GetWindow()->SetPosition(Vector2{slotStep_.x * static_cast<float>(i), 0.0f});
    }
}

// Records.

std::unique_ptr<InventoryItemRecord> InventoryBase::CreateItemRecord(InventoryNotifierBase* notifier,
                                                                     GameTools::DataKeeper* resources,
                                                                     GameTools::XMLNode<char>& itemElement,
                                                                     GameTools::XMLNode<char>* countLabelElement,
                                                                     const GUITools::GUITextTool* texts,
                                                                     SceneTools::SceneVariableManager* variables) {
    auto record = std::make_unique<InventoryItemRecord>();
    record->notifier = notifier;
    record->resources = resources;
    record->variables = variables;
    // The fly-in controllers receive this heap cell instead of the record's own address. The
    // record owns it, so it has to outlive them.
    record->handle = std::make_unique<InventoryItemRecord*>(record.get());
    // The descriptor comes before the icon and the sprite, which are both built from it.
    record->descriptor = std::make_unique<InventoryItemInfo>(texts, itemElement);
    record->icon = std::make_unique<InventoryItemIcon>(*resources, *record->descriptor, countLabelElement);
    record->sprite = std::make_unique<InventoryItem>(std::string(), *resources, *record->descriptor);
    record->collectedCount = 0;
    // SetItemState dereferences the sprite, so it can run only after the sprite exists. A record
    // that gets no fly-in goes to kInSlot on its first update.
    SetItemState(*record, State::kArriving);
    return record;
}

void InventoryBase::DestroyItemRecord(InventoryItemRecord& record) {
    // Fly-ins go first because they were given references into the record, and the descriptor goes
    // last because the icon and sprite were built from it. The emptied record must not be updated
    // again, since the state code dereferences its sprite.
    record.flyIns.clear();
    record.sprite.reset();
    record.icon.reset();
    record.descriptor.reset();
}

InventorySlotBase* InventoryBase::FindItem(const std::string& name) const {
    for (const auto& slot : slots_) {
        const InventoryItemRecord* record = slot->GetItem();
        // A record emptied by DestroyItemRecord has no descriptor and is passed over.
        if (record != nullptr && record->descriptor != nullptr && record->descriptor->GetName() == name) {
            return slot.get();
        }
    }
    return nullptr;
}

// Accepts the name of an item or of one of its parts, and returns the whole item's element in both
// cases. With an item "lamp" that has a part "wick", either name gives the "lamp" element. The
// first match in document order wins.
GameTools::XMLNode<char>* InventoryBase::FindItemNode(const std::string& name) const {
    if (description_ == nullptr) return nullptr;
    for (size_t i = 0; i < description_->GetChildCount(); ++i) {
        GameTools::XMLNode<char>* item = description_->GetChild(i);
        if (item->GetName() == name) return item;
        GameTools::XMLNode<char>* parts = item->FindChild("parts");
        if (parts != nullptr && parts->FindChild(name) != nullptr) return item;
    }
    return nullptr;
}

// Counts one more collected piece without exceeding the part count: with three parts repeated
// calls give 1, 2, 3 and then stay at 3. A single-part item is simply set to 1.
void InventoryBase::IncrementItemCount(InventoryItemRecord& record) {
    const uint32_t parts = record.descriptor->GetPartCount();
    if (parts == 1) {
        record.collectedCount = 1;
    } else if (record.collectedCount < parts) {
        ++record.collectedCount;
    }
    record.icon->UpdateCount(record.variables, record.collectedCount);
}

// The hand.

void InventoryBase::EnterHand(InventoryItemRecord& record) const {
    // Uses the record's context window, so callers must set that before the item enters the hand.
    record.sprite->FollowPointer(record.contextWindow, kNoOffset);
    record.sprite->FadeIn(kFadeSpeed);
}

// The slot must hold an item. The state is written directly because EnterHand, the entry action of
// kHeld, has already been run here.
void InventoryBase::PickItemFromSlot(InventorySlotBase& slot) {
    InventoryItemRecord& record = *slot.GetItem();
    record.contextWindow = heldItemWindow_;
    EnterHand(record);
    record.state = State::kHeld;
    PlaySound(kPickSound);
    heldSlot_ = &slot;
}

// Puts the item back at once, with no flight; ReturnItem is the animated way and leaves heldSlot_
// as it is.
void InventoryBase::PutItemBack(InventorySlotBase& slot) {
    InventoryItemRecord& record = *slot.GetItem();
    record.sprite->SetVisible(false);
    record.state = State::kInSlot;
    PlaySound(kPutSound);
    heldSlot_ = nullptr;
}

// Flights and applications.

void InventoryBase::StartFlight(InventoryItemRecord& record) const {
    record.sprite->StartMove(record.contextWindow, record.flightStart, record.flightControl, record.flightEnd);
}

// Sends one part from the scene to the slot. Calls may overlap: each adds its own controller, and
// the record stays in kArriving until the last of them is gone.
void InventoryBase::FlyItemToSlot(InventoryItemRecord& record, const std::string& partName, const Vector2& start,
                                  const Vector2& slotPoint, CorvaneEngine::GUIWindow* context) {
    record.contextWindow = context;
    SetItemState(record, State::kArriving);
    auto flyIn = std::make_unique<InventoryItemFlyController>(partName, record.handle.get(), *record.descriptor,
                                                              *record.resources);
    flyIn->StartFromScene(slotPoint, start, context);
    record.flyIns.push_back(std::move(flyIn));
}

// Unlike FlyItemToSlot this does not change the state; a new record is already in kArriving from
// CreateItemRecord.
void InventoryBase::FlyItemFromPopUp(InventoryItemRecord& record, const std::string& partName, const Vector2& slotPoint,
                                     GiveItemPopUpWindowBase* popUp, CorvaneEngine::GUIWindow* context) {
    record.contextWindow = context;
    record.flightStart = kPopUpFlightStart;
    record.flightControl = kFlightControl;
    record.flightEnd = slotPoint;
    auto flyIn = std::make_unique<InventoryItemFlyController>(partName, record.handle.get(), *record.descriptor,
                                                              *record.resources);
    flyIn->StartFromPopUp(popUp, slotPoint, context);
    record.flyIns.push_back(std::move(flyIn));
}

void InventoryBase::SetReturnFlight(InventoryItemRecord& record, const Vector2& slotPoint,
                                    CorvaneEngine::GUIWindow* context) const {
    record.contextWindow = context;
    // Takes the sprite's position at the time of this call, even if the flight itself starts
    // later.
    record.flightStart = record.sprite->GetPosition();
    record.flightControl = kFlightControl;
    record.flightEnd = slotPoint;
}

// The item flies back, then fades out before it counts as being in the slot. The flight points
// must be set first, because entering kPutBack launches the flight.
void InventoryBase::ReturnItem(InventoryItemRecord& record, const Vector2& slotPoint,
                               CorvaneEngine::GUIWindow* context) {
    SetReturnFlight(record, slotPoint, context);
    SetItemState(record, State::kPutBack);
}

// Same flight as ReturnItem but without the final fade: the item is in its slot as soon as it
// stops moving.
void InventoryBase::ReturnItemToSlot(InventoryItemRecord& record, const Vector2& slotPoint,
                                     CorvaneEngine::GUIWindow* context) {
    SetReturnFlight(record, slotPoint, context);
    SetItemState(record, State::kFlyingToSlot);
}

// Must run before the state changes, since entering an applied state reads the animation flag. The
// string is not owned: it is polled on later updates, so it must live until the application ends.
void InventoryBase::StoreApplication(InventoryItemRecord& record, CorvaneEngine::GUIWindow* context,
                                     std::string* applicationComplete, bool animated) const {
    record.contextWindow = context;
    record.applicationAnimation = animated;
    record.applicationComplete = applicationComplete;
}

void InventoryBase::ApplyItemInHand(CorvaneEngine::GUIWindow* context, std::string* applicationComplete,
                                    InventoryItemRecord& record, bool animated) {
    StoreApplication(record, context, applicationComplete, animated);
    SetItemState(record, State::kApplied);
}

void InventoryBase::ApplyItemAndReturn(bool animated, std::string* applicationComplete, InventoryItemRecord& record,
                                       const Vector2& slotPoint, CorvaneEngine::GUIWindow* context) {
    StoreApplication(record, context, applicationComplete, animated);
    // The way back is fixed now, though it is flown only after the application ends, so it starts
    // where the item was applied.
    SetReturnFlight(record, slotPoint, context);
    SetItemState(record, State::kAppliedAndReturning);
}

// States.

void InventoryBase::SetItemState(InventoryItemRecord& record, uint32_t state) {
    InventoryItem& sprite = *record.sprite;
    switch (state) {
        case State::kArriving:
            break;
        case State::kInSlot:
        case State::kGone:
            // In the slot the icon stands in for the sprite, and UpdateIcon decides whether it
            // shows.
            sprite.SetVisible(false);
            break;
        case State::kHeld:
            EnterHand(record);
            break;
        case State::kApplied:
        case State::kAppliedAndReturning:
            // An animated application hides the item and then waits for an outside signal; a plain
            // one lasts only as long as the pick animation and never reads applicationStep.
            if (record.applicationAnimation) {
                sprite.PlayFlash();
                sprite.FadeOut(kFadeSpeed);
                record.applicationStep = 0;
            } else {
                sprite.PlayPick();
            }
            if (state == State::kAppliedAndReturning) record.applyAndReturnStep = 0;
            break;
        case State::kUsedUp:
            sprite.PlayFlash();
            sprite.FadeOut(kFadeSpeed);
            break;
        case State::kPutBack:
            StartFlight(record);
            // Step 1 is the flight and step 2 the fade after it.
            record.putBackStep = 1;
            break;
        case State::kFlyingToSlot:
            StartFlight(record);
            break;
        default:
            RaiseQuestFatalError("Unknown item state in manager!");
    }
    record.state = state;
}

// The order matters. Fly-ins come last, so a landing is seen by StepState on the next call, before
// the icon is updated. If they ran before UpdateIcon, an icon with two or more pieces would be
// hidden for one update, with no fly-in left but the state still kArriving.
void InventoryBase::UpdateSlotItem(InventoryItemRecord& record) {
    StepState(record);
    record.sprite->Update();
    UpdateIcon(record);
    UpdateFlyIns(record);
}

// Moves a record on when what its state waits for is over. kInSlot, kHeld and kGone wait for
// nothing and change only from outside.
void InventoryBase::StepState(InventoryItemRecord& record) {
    InventoryItem& sprite = *record.sprite;
    switch (record.state) {
        case State::kArriving:
            if (record.flyIns.empty()) SetItemState(record, State::kInSlot);
            return;
        case State::kApplied:
            // After the application the item is back in the hand, following the pointer in the
            // window stored by StoreApplication.
            if (StepApplication(record)) SetItemState(record, State::kHeld);
            return;
        case State::kAppliedAndReturning:
            StepAppliedAndReturning(record);
            return;
        case State::kUsedUp:
            if (sprite.GetAnimationMode() == InventoryItem::kNoAnimation) SetItemState(record, State::kGone);
            return;
        case State::kPutBack:
            StepPutBack(record);
            return;
        case State::kFlyingToSlot:
            if (!sprite.IsMoving()) SetItemState(record, State::kInSlot);
            return;
        default:
            return;
    }
}

// Returns true once the application is over. The animated form takes several updates: wait for the
// flash to end, wait for the signal string, then play the release and wait for that too. It needs
// a non-null string to get past the second step.
bool InventoryBase::StepApplication(InventoryItemRecord& record) {
    InventoryItem& sprite = *record.sprite;
    const bool animationOver = sprite.GetAnimationMode() == InventoryItem::kNoAnimation;
    if (!record.applicationAnimation) return animationOver;
    switch (record.applicationStep) {
        case 0:
            if (animationOver) record.applicationStep = 1;
            return false;
        case 1:
            if (record.applicationComplete == nullptr || record.applicationComplete->empty()) return false;
            sprite.FadeIn(kApplicationFadeInSpeed);
            sprite.PlayRelease();
            // Emptying the string uses up the signal, so the next application has to wait for a
            // new one.
            record.applicationComplete->clear();
            record.applicationComplete = nullptr;
            record.applicationStep = 2;
            return false;
        default:
            if (!animationOver) return false;
            record.applicationAnimation = false;
            return true;
    }
}

// Joins two phases: the same steps as a plain application, then the flight whose points
// ApplyItemAndReturn stored, instead of a return to the hand.
void InventoryBase::StepAppliedAndReturning(InventoryItemRecord& record) {
    if (record.applyAndReturnStep == 0) {
        if (!StepApplication(record)) return;
        StartFlight(record);
        record.applyAndReturnStep = 1;
        return;
    }
    if (record.sprite->IsMoving()) return;
    SetItemState(record, State::kInSlot);
}

void InventoryBase::StepPutBack(InventoryItemRecord& record) {
    InventoryItem& sprite = *record.sprite;
    if (record.putBackStep == 1) {
        if (sprite.IsMoving()) return;
        sprite.FadeOut(kFadeSpeed);
        record.putBackStep = 2;
        return;
    }
    if (sprite.IsFading()) return;
    SetItemState(record, State::kInSlot);
}

// A first piece shows its icon only after landing. From the second piece on the icon also stays
// visible during a flight, because earlier pieces already lie in the slot. While the item is held
// with nothing flying in, the icon is hidden.
void InventoryBase::UpdateIcon(InventoryItemRecord& record) const {
    const bool inSlot = record.state == State::kInSlot;
    const bool shown =
        (record.collectedCount == 1 && inSlot) || (record.collectedCount >= 2 && (!record.flyIns.empty() || inSlot));
    record.icon->SetShown(shown);
    record.icon->UpdateFade();
}

void InventoryBase::UpdateFlyIns(InventoryItemRecord& record) const {
    bool landed = false;
    for (auto flyIn = record.flyIns.begin(); flyIn != record.flyIns.end();) {
        (*flyIn)->Update();
        if ((*flyIn)->IsDone()) {
            flyIn = record.flyIns.erase(flyIn);
            landed = true;
        } else {
            ++flyIn;
        }
    }
    // Continues only on the update in which the last flight lands. With two parts in the air, the
    // first landing returns here and the second refreshes the icon once for both.
    if (!landed || !record.flyIns.empty()) return;
    record.icon->UpdateCount(record.variables, record.collectedCount);
    if (record.descriptor->IsInteractive()) record.icon->RefreshIcon(record.collectedCount, record.variables);
}

}  // namespace Ostrel
