/*
 * Carries a found object's picture from the scene to its title in the list and tells the title and
 * the scripts when it lands. The constructor moves the picture into a flight window of its own,
 * builds the curve and starts the trail. Update then derives everything from elapsed_: a wait, the
 * flight at constant speed, the landing and a rest before finished_ is set. The flags
 * flySoundPlayed_ and landed_ keep the one-time steps from repeating. The destructor undoes the
 * change of parent, so the picture, its home window and the scene objects must still exist then.
 */
#include "game/play/lists/FoundItemFly.h"

#include <cmath>
#include <string>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/lists/GroupTitleBase.h"
#include "game/play/script/ScriptCalls.h"
#include "scene/SceneAnimationContainer.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tools/DataKeeper.h"
#include "tools/SoundLibrary.h"
#include "tools/Spline.h"
#include "tools/Sprite2D.h"

namespace TheGame {

namespace {

using CorvaneEngine::Vector2;

constexpr float kSoundFadeTime = 0.2f;
// Window depth falls by this much per layer.
constexpr float kDepthPerLayer = -0.01f;

CorvaneEngine::Camera* TrailCamera() {
    if (CorvaneEngine::Camera* camera = CorvaneEngine::GUIManager::Instance()->GetCamera()) return camera;
    CorvaneEngine::CameraManager* cameras = CorvaneEngine::CameraManager::Instance();
    return cameras != nullptr ? cameras->GetDefaultCamera() : nullptr;
}

// Without a timer manager the time step is zero, so the flight stands still.
float FrameTime() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

}  // namespace

FoundItemFly::FoundItemFly(GameTools::DataKeeper* resources, GameTools::SoundLibrary* sounds,
                           SceneTools::ScenePlayer* player, SceneTools::SceneLayer* layer, Ostrel::Group* group,
                           GroupTitleBase* title, CorvaneEngine::GUIWindow* parentWindow, bool waitForFinish)
    : resources_(resources),
      sounds_(sounds),
      player_(player),
      layer_(layer),
      picture_(layer->GetSprite()),
      group_(group),
      title_(title),
      curve_(std::make_unique<GameTools::Spline>()),
      waitForFinish_(waitForFinish) {
    // This comes before PutPictureInFrontOfTitle, which measures the title's depth and would
    // otherwise work from the old one.
    title_->BringToFront();
    CorvaneEngine::GUIWindow* pictureWindow = picture_->GetControl();
    // The home window has to be noted before SetParent replaces it, since the destructor hands the
    // picture back to it.
    homeWindow_ = pictureWindow->GetParent();
    flightWindow_ = CorvaneEngine::GUIManager::Instance()->CreateWindow(parentWindow);
    flightWindow_->SetLayer(kFlightWindowLayer);

    // Read while the picture is still under its old parent; the start of the curve and of the
    // trail are derived from it too.
    const Vector2 absolute = pictureWindow->GetAbsolutePosition();
    picture_->SetParent(flightWindow_);
    picture_->SetPosition(absolute);
    PutPictureInFrontOfTitle();

    const Vector2& size = pictureWindow->GetSize();
    startX_ = absolute.x + size.x * 0.5f;
    startY_ = absolute.y + size.y * 0.5f;
    BuildCurve(Vector2{startX_, startY_}, title_->GetCenter());
    StartTrail();
    PlayLayerAnimation(kTakeOffAnimation);
}

void FoundItemFly::PlayLayerAnimation(const char* name) {
    const SceneTools::SceneAnimationContainer* animations = player_->GetAnimationContainer();
    // The lookup comes first so that a missing animation ends in a log entry instead of a play
    // request.
    if (animations != nullptr && animations->Find(name) != nullptr) {
        player_->PlayAnimationOnLayer(name, layer_->GetPath());
        return;
    }
    CorvaneEngine::LogError(u"Scene '" + CorvaneEngine::ToWideString(player_->GetName()) +
                            u"'. Function PlayAnimationOnLayer(): Can't find animation with name '" +
                            CorvaneEngine::ToWideString(name) + u"'");
}

FoundItemFly::~FoundItemFly() {
    CorvaneEngine::GUIWindow* pictureWindow = picture_->GetControl();
    picture_->SetAlpha(0.0f);
    pictureWindow->SetAlpha(0.0f);
    pictureWindow->UpdateAlpha();
    curve_.reset();
    CorvaneEngine::ParticleSystemManager* systems = CorvaneEngine::ParticleSystemManager::Instance();
    if (trail_ != nullptr && systems != nullptr && systems->Remove(trail_)) delete trail_;
    // The picture has to leave the flight window before that window is deleted below.
    picture_->SetParent(homeWindow_);
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    // Only a window that was still in the manager's list is deleted here.
    if (gui != nullptr && gui->GetWindows().Remove(flightWindow_)) {
        gui->RemoveTopWindow(flightWindow_);
        delete flightWindow_;
    }
}

void FoundItemFly::PutPictureInFrontOfTitle() {
    CorvaneEngine::GUIWindow* pictureWindow = picture_->GetControl();
    const float depthGap = pictureWindow->GetDepth() - title_->GetWindow()->GetDepth();
    // Counts the whole layers by which the picture is already in front of the title; the count is
    // negative if it is behind. With a gap of -0.205 it is 20, so a picture on layer 50 moves to
    // 31, just in front. With a gap of 0.055 it is -5, and the picture goes up by 6 layers.
    const int32_t layersBetween = static_cast<int32_t>(std::trunc(depthGap / kDepthPerLayer));
    pictureWindow->SetLayer(pictureWindow->GetLayer() - layersBetween + 1);
}

void FoundItemFly::BuildCurve(const Vector2& start, const Vector2& target) {
    const Vector2 distance{target.x - start.x, target.y - start.y};
    const float side = distance.x >= 0.0f ? 1.0f : -1.0f;
    curve_->AddPoint(start);
    curve_->AddPoint(Vector2{start.x + 0.4f * distance.x, start.y + 0.4f * distance.y});
    // The third point lies 30 beyond the title on the far side, so the picture swings past and
    // comes back. From (800, 600) to (200, 100) the points are (800, 600), (560, 400), (170, 300)
    // and (200, 100).
    curve_->AddPoint(Vector2{target.x + kOvershoot * side, start.y + 0.6f * distance.y});
    curve_->AddPoint(target);
    curve_->Build(kCurveStep);
}

void FoundItemFly::StartTrail() {
    CorvaneEngine::ParticleSystemManager* systems = CorvaneEngine::ParticleSystemManager::Instance();
    // The flight works without a trail: trail_ stays null and the later steps check for it.
    if (systems == nullptr || resources_ == nullptr) return;
    trail_ = systems->CreateParticleSystem(*resources_->GetParticleSystem(kTrail));
    trail_->parameters.emissionMode = CorvaneEngine::ParticleSystemParameters::kAtEmitter;
    CorvaneEngine::SpriteGroup& group = *trail_->GetSpriteGroup();
    CorvaneEngine::Camera* camera = TrailCamera();
    group.camera = camera;
    CorvaneEngine::Model& model = *group.GetModel();
    model.camera = camera;
    model.SetFlags(CorvaneEngine::Model::kFixedViewDepth | CorvaneEngine::Model::kVisible);
    // Uses the depth that PutPictureInFrontOfTitle has just settled, so the trail must be started
    // after it.
    model.viewDepth = picture_->GetControl()->GetDepth() - kTrailDepthStep;
    trail_->time = 0.0f;
    trail_->looping = true;
    trail_->emitting = true;
    trail_->emitterPosition = {startX_, startY_, 0.0f};
}

// Time includes the wait: on a curve 900 long the flight takes 0.5 seconds, so the picture lands
// just after 0.78 seconds and the flight is finished just after 1.78. One long frame can pass
// through several of these steps in a single call, and they still run in order.
void FoundItemFly::Update() {
    elapsed_ += FrameTime();
    const float moving = elapsed_ - kWaitTime;
    if (moving <= 0.0f) return;
    const float duration = curve_->GetLength() / kSpeed;
    const Vector2 point = curve_->GetPoint(kSpeed * moving);
    if (!flySoundPlayed_) {
        if (sounds_ != nullptr) sounds_->PlaySound(kFlySound, false, kSoundFadeTime);
        flySoundPlayed_ = true;
    }
    // Checking the emitting flag makes the stop, with its reset of the counters, happen once.
    if (moving >= duration && trail_ != nullptr && trail_->emitting) StopTrailEmission();
    MovePictureTo(point);
    const float sinceArrival = moving - duration;
    if (sinceArrival <= 0.0f) return;
    if (!landed_) Land();
    if (sinceArrival > kRestTime) finished_ = true;
}

void FoundItemFly::StopTrailEmission() {
    trail_->emitting = false;
    trail_->time = 0.0f;
    trail_->accumulator = 0.0f;
    trail_->lastKey = -1;
}

void FoundItemFly::MovePictureTo(const Vector2& point) {
    const Vector2& size = picture_->GetControl()->GetSize();
    const Vector2& origin = flightWindow_->GetPosition();
    // The point is the picture's centre in GUI coordinates, while the position is a corner
    // relative to the flight window. The trail below takes the point unchanged.
    picture_->SetPosition(Vector2{point.x - size.x * 0.5f - origin.x, point.y - size.y * 0.5f - origin.y});
    if (trail_ != nullptr) trail_->emitterPosition = {point.x, point.y, 0.0f};
}

void FoundItemFly::Land() {
    landed_ = true;
    PlayLayerAnimation(kLandAnimation);
    if (sounds_ != nullptr) sounds_->PlaySound(kLandSound, false, kSoundFadeTime);
    // A waiting title is left for other code to cross out; otherwise its text change starts at
    // once.
    if (waitForFinish_) {
        title_->SetWaiting();
    } else {
        title_->StartCrossOut();
    }
    const float titleX = title_->GetWindow()->GetAbsolutePosition().x;
    if (SceneTools::SceneVariableManager* variables = player_->GetVariables()) {
        // The variable is set before the script call below, so the handler can already read it.
        // The title's left edge is cut to a whole number: 231.8 is stored as "231".
        variables->SetVariable(std::string(kPositionVariable) + layer_->GetName(),
                               std::to_string(static_cast<int32_t>(titleX)));
    }
    CallScriptsWithString(player_->GetScriptManager(), kLandFunction, layer_->GetName());
}

}  // namespace TheGame
