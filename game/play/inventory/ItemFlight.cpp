/*
 * Moves a layer's picture from where it stands to a fixed spot in the HUD, with a particle trail,
 * and then fades it out. The constructor does the whole setup; after that Update runs the flight,
 * driven by progress_ going from 0 to 1, and then the fade, which ends by setting finished_. The
 * start, the end and the curve hold the picture's top-left corner, while the moving trail follows
 * its centre. The trail can be absent, so the code that uses it later checks trail_ first. The
 * piece is held by reference and used again in the destructor, so it must outlive the flight.
 */
#include "game/play/inventory/ItemFlight.h"

#include "engine/core/EngineLog.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/FrameClock.h"
#include "scene/SceneLayer.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace TheGame {

namespace {

using CorvaneEngine::Vector2;

CorvaneEngine::Camera* GuiCamera() {
    if (CorvaneEngine::Camera* camera = CorvaneEngine::GUIManager::Instance()->GetCamera()) return camera;
    CorvaneEngine::CameraManager* cameras = CorvaneEngine::CameraManager::Instance();
    return cameras != nullptr ? cameras->GetDefaultCamera() : nullptr;
}

// Without a GUI camera the size is zero: TargetPoint then takes the narrow offset and CurvePoint
// bends the path towards (0, 0). Unlike GuiCamera, this does not fall back to the default camera.
Vector2 GuiSize() {
    const CorvaneEngine::Camera* camera = CorvaneEngine::GUIManager::Instance()->GetCamera();
    return camera != nullptr ? Vector2{camera->viewWidth, camera->viewHeight} : Vector2{};
}

Vector2 TargetPoint() {
    const float left = CorvaneEngine::GUIManager::Instance()->GetVisibleLeft();
    // The match is exact: a width of 1366 puts the target 232 from the visible left edge, any
    // other width puts it 72 from it.
    const bool wide = GuiSize().x == ItemFlight::kWideGuiWidth;
    return Vector2{left + (wide ? ItemFlight::kWideTargetX : ItemFlight::kTargetX), ItemFlight::kTargetY};
}

void TakeAwayInput(CorvaneEngine::GUIWindow& window) {
    window.enabled = false;
    window.UpdateEnabled();
}

}  // namespace

ItemFlight::ItemFlight(SceneTools::SceneLayer& piece, GameTools::DataKeeper& resources,
                       CorvaneEngine::GUIWindow* flightWindow)
    : piece_(piece), flightWindow_(flightWindow) {
    CreateTrail(resources);
    GameTools::Sprite2D& picture = *piece_.GetSprite();
    CorvaneEngine::GUIWindow& window = *picture.GetControl();
    pieceSize_ = window.GetSize();
    const Vector2 target = TargetPoint();
    // The target is meant for the piece's centre, so half the size comes off: a 100 by 60 piece
    // aimed at (232, 72) ends with its corner at (182, 42).
    end_ = Vector2{target.x - pieceSize_.x / 2.0f, target.y - pieceSize_.y / 2.0f};
    // Where the piece shows now: it keeps that place when it changes parent.
    start_ = picture.GetAbsolutePosition();
    TakeAwayInput(window);
    picture.SetParent(flightWindow_);
    picture.SetAbsolutePosition(start_);
    StartTrail();
}

ItemFlight::~ItemFlight() {
    GameTools::Sprite2D& picture = *piece_.GetSprite();
    picture.SetAbsolutePosition(end_);
    CorvaneEngine::GUIWindow& window = *picture.GetControl();
    window.visible = false;
    window.UpdateVisible();
    picture.SetAlpha(0.0f);
    TakeAwayInput(window);
    CorvaneEngine::ParticleSystemManager* systems = CorvaneEngine::ParticleSystemManager::Instance();
    // The trail is deleted only if the manager still had it and gave it up, so a trail it no
    // longer lists is not deleted here.
    if (trail_ != nullptr && systems != nullptr && systems->Remove(trail_)) delete trail_;
}

void ItemFlight::CreateTrail(GameTools::DataKeeper& resources) {
    CorvaneEngine::ParticleSystemManager* systems = CorvaneEngine::ParticleSystemManager::Instance();
    const CorvaneEngine::ParticleSystem* source = resources.GetParticleSystem(kTrail);
    if (systems == nullptr || source == nullptr) return;  // the registry has reported a missing resource
    trail_ = systems->CreateParticleSystem(*source);
    CorvaneEngine::SpriteGroup& group = *trail_->GetSpriteGroup();
    CorvaneEngine::Camera* camera = GuiCamera();
    group.camera = camera;
    group.GetModel()->camera = camera;
    group.GetModel()->SetFlags(CorvaneEngine::Model::kFixedViewDepth);
    // The trail stays hidden and silent until StartTrail has given it a depth and a position.
    group.GetModel()->ClearFlags(CorvaneEngine::Model::kVisible);
    trail_->emitting = false;
}

void ItemFlight::StartTrail() {
    if (trail_ == nullptr) return;
    CorvaneEngine::Model& model = *trail_->GetSpriteGroup()->GetModel();
    model.viewDepth = (flightWindow_ != nullptr ? flightWindow_->GetDepth() : 0.0f) - kTrailDepthStep;
    trail_->emitterPosition = {start_.x, start_.y, 0.0f};
    model.SetFlags(CorvaneEngine::Model::kVisible);
    trail_->time = 0.0f;
    trail_->looping = true;
    trail_->emitting = true;
}

void ItemFlight::Update() {
    if (finished_) return;
    const float dt = FrameTime();
    if (state_ == kFlying) {
        Fly(dt);
    } else if (state_ == kFadingOut) {
        FadeOut(dt);
    } else {
        CorvaneEngine::RaiseFatalError(u"Unknown item state in collection piece");
    }
}

void ItemFlight::Fly(float dt) {
    progress_ += speed_ * dt;
    // The clamp makes the last step land exactly on end_, however long the frame was; fading
    // starts with the next update.
    if (progress_ > 1.0f) {
        progress_ = 1.0f;
        state_ = kFadingOut;
    }
    const Vector2 point = CurvePoint();
    piece_.GetSprite()->SetAbsolutePosition(point);
    MoveTrailTo(Vector2{point.x + pieceSize_.x / 2.0f, point.y + pieceSize_.y / 2.0f});
}

void ItemFlight::FadeOut(float dt) {
    // At 2 per second a fully opaque picture needs about half a second. The trail goes on emitting
    // at the end point until the picture is down to the threshold.
    if (piece_.GetSprite()->ChangeAlpha(-kFadeSpeed * dt) > CorvaneEngine::GUIWindow::kAlphaThreshold) return;
    if (trail_ != nullptr) trail_->StopEmission();
    finished_ = true;
}

void ItemFlight::MoveTrailTo(const Vector2& point) {
    if (trail_ != nullptr) trail_->emitterPosition = {point.x, point.y, 0.0f};
}

Vector2 ItemFlight::CurvePoint() const {
    const Vector2 size = GuiSize();
    // The GUI's middle is a control point that pulls the curve without lying on it. From (1000,
    // 600) to (200, 40) with the middle at (683, 384), progress 0.5 gives (641.5, 352).
    return CorvaneEngine::QuadraticBezier(start_, Vector2{size.x / 2.0f, size.y / 2.0f}, end_, progress_);
}

}  // namespace TheGame
