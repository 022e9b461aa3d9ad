/*
 * Takes one picture from its start to a slot by stepping through one of two sequences, chosen by
 * the start method. The order is construction, one start call, then Update each frame until
 * IsDone. The picture does its own fading and moving; the controller watches it, begins the next
 * step and drags the particle trail along. Landing notifies the record's notifier and then sets
 * the done flag.
 */
#include "quest/inventory/InventoryItemFlyController.h"

#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "quest/QuestLog.h"
#include "quest/inventory/GiveItemPopUpWindowBase.h"
#include "quest/inventory/InventoryItem.h"
#include "quest/inventory/InventoryItemRecord.h"
#include "quest/inventory/InventoryNotifierBase.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace Ostrel {

namespace {

using CorvaneEngine::Vector2;

// Prefers the camera of the GUI and falls back to the default one; the result is null when there
// is neither.
CorvaneEngine::Camera* TrailCamera() {
    if (CorvaneEngine::Camera* camera = CorvaneEngine::GUIManager::Instance()->GetCamera()) return camera;
    CorvaneEngine::CameraManager* cameras = CorvaneEngine::CameraManager::Instance();
    return cameras != nullptr ? cameras->GetDefaultCamera() : nullptr;
}

}  // namespace

// The record is held by the address of its pointer and read only on landing, so that address must
// stay valid for the whole flight. Without a particle manager the trail stays null and the trail
// helpers do nothing.
InventoryItemFlyController::InventoryItemFlyController(const std::string& partName, InventoryItemRecord* const* record,
                                                       const InventoryItemInfo& descriptor,
                                                       GameTools::DataKeeper& resources)
    : picture_(std::make_unique<InventoryItem>(partName, resources, descriptor)), record_(record) {
    CorvaneEngine::ParticleSystemManager* systems = CorvaneEngine::ParticleSystemManager::Instance();
    if (systems == nullptr) return;
    trail_ = systems->CreateParticleSystem(*resources.GetParticleSystem(kTrail));
    CorvaneEngine::SpriteGroup& group = *trail_->GetSpriteGroup();
    CorvaneEngine::Camera* camera = TrailCamera();
    group.camera = camera;
    group.GetModel()->camera = camera;
    group.GetModel()->SetFlags(CorvaneEngine::Model::kFixedViewDepth);
    // The trail stays hidden and silent until StartTrail sets the visible flag and emission.
    group.GetModel()->ClearFlags(CorvaneEngine::Model::kVisible);
    trail_->emitting = false;
}

InventoryItemFlyController::~InventoryItemFlyController() {
    picture_.reset();
    CorvaneEngine::ParticleSystemManager* systems = CorvaneEngine::ParticleSystemManager::Instance();
    // The trail is also registered with the manager, so it is deleted here only when Remove
    // returns true.
    if (trail_ != nullptr && systems != nullptr && systems->Remove(trail_)) delete trail_;
}

void InventoryItemFlyController::StartFromScene(const Vector2& end, const Vector2& start,
                                                CorvaneEngine::GUIWindow* context) {
    mode_ = kFromScene;
    start_ = start;
    end_ = end;
    context_ = context;
    picture_->SetOpacity(0.0f);
    picture_->SetVisible(true);
    picture_->FadeIn(kSceneFadeInSpeed);
    picture_->MoveInto(context, kFlightLayer);
    picture_->SetPosition(start);
    // The context must be stored before this call, because StartTrail takes its depth from it.
    StartTrail(start);
    sceneStep_ = 0;
}

// The pop-up must not be null and must stay alive until its close has been seen in
// UpdateFromPopUp. No trail starts yet, since the picture rests in the pop-up.
void InventoryItemFlyController::StartFromPopUp(GiveItemPopUpWindowBase* popUp, const Vector2& end,
                                                CorvaneEngine::GUIWindow* context) {
    mode_ = kFromPopUp;
    popUp_ = popUp;
    start_ = popUp->GetItemOffset();
    end_ = end;
    context_ = context;
    popUp->PlaceItem(picture_->GetSprite());
    picture_->SetOpacity(0.0f);
    picture_->FadeIn(kFadeSpeed);
    picture_->SetVisible(true);
    // Replaces the 0.6 scale from the picture's constructor; this class does not set it back, so
    // the picture also flies at this size.
    picture_->GetSprite().SetSize(Vector2{1.0f, 1.0f});
    popUpStep_ = 0;
}

void InventoryItemFlyController::Update() {
    // The picture goes first, so the steps below see this frame's fade and move state, and a fade
    // that ends now starts the move in the same frame.
    picture_->Update();
    if (mode_ == kFromScene) {
        UpdateFromScene();
    } else if (mode_ == kFromPopUp) {
        UpdateFromPopUp();
    } else {
        RaiseQuestFatalError("Unknown item state in controller");
    }
}

// A flight of 1000 units takes about 1.1 s: 0.5 s fading in at speed 2, 0.5 s moving at 2000 units
// per second, 0.1 s fading out at speed 10.
void InventoryItemFlyController::UpdateFromScene() {
    switch (sceneStep_) {
        case 0:
            if (picture_->IsFading()) return;
            picture_->StartMove(context_, start_, control_, end_);
            sceneStep_ = 1;
            return;
        case 1:
            // The trail follows before the check, so it reaches the end point in the frame the
            // move finishes.
            FollowWithTrail();
            if (picture_->IsMoving()) return;
            StopTrail();
            picture_->FadeOut(kFadeSpeed);
            sceneStep_ = 2;
            return;
        default:
            if (picture_->IsFading()) return;
            Arrive();
            return;
    }
}

void InventoryItemFlyController::UpdateFromPopUp() {
    if (popUpStep_ == 0) {
        if (!popUp_->IsCloseRequested()) return;
        const Vector2 offset = popUp_->GetItemOffset();
        const Vector2 place = popUp_->GetItemPlacePosition();
        // The start is read at closing time, not taken from start_. An offset of (10, 20) and a
        // place of (300, 200) give (310, 220).
        const Vector2 start{offset.x + place.x, offset.y + place.y};
        picture_->SetPosition(start);
        picture_->StartMove(context_, start, control_, end_);
        StartTrail(start);
        popUpStep_ = 1;
        return;
    }
    FollowWithTrail();
    if (picture_->IsMoving()) return;
    StopTrail();
    // Unlike the scene flight there is no fade-out: the item arrives in the frame its move ends.
    Arrive();
}

void InventoryItemFlyController::StartTrail(const Vector2& position) {
    if (trail_ == nullptr) return;
    trail_->emitterPosition = {position.x, position.y, 0.0f};
    CorvaneEngine::Model& model = *trail_->GetSpriteGroup()->GetModel();
    // A context depth of 5 puts the trail at 4.999; without a context the base is 0.
    model.viewDepth = (context_ != nullptr ? context_->GetDepth() : 0.0f) - kTrailDepthStep;
    model.SetFlags(CorvaneEngine::Model::kVisible);
    trail_->time = 0.0f;
    trail_->looping = true;
    trail_->emitting = true;
}

void InventoryItemFlyController::FollowWithTrail() {
    if (trail_ == nullptr) return;
    const Vector2 position = picture_->GetSprite().GetAbsolutePosition();
    trail_->emitterPosition = {position.x, position.y, 0.0f};
}

// Clears the emission state so that a later start begins afresh. The model keeps its visible flag,
// so particles already emitted are not hidden here.
void InventoryItemFlyController::StopTrail() {
    if (trail_ == nullptr) return;
    trail_->emitting = false;
    trail_->time = 0.0f;
    trail_->accumulator = 0.0f;
    trail_->lastKey = -1;
}

// The step does not change here, so another Update would notify again; the owner must stop
// updating once IsDone is true. The notifier must not delete this controller, as done_ is written
// after the call. A null record or notifier still ends the flight.
void InventoryItemFlyController::Arrive() {
    InventoryItemRecord* record = record_ != nullptr ? *record_ : nullptr;
    if (record != nullptr && record->notifier != nullptr) record->notifier->OnItemArrived(*record);
    done_ = true;
}

}  // namespace Ostrel
