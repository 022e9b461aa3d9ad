/*
 * Keeps a sparkle sprite centred on a scene layer and works out whether it shows. The owning
 * sequence checks HasOpenQuests and CanPlay, then calls Start, which rewinds the sprite's frame
 * animation; the running animation is in turn one of the conditions UpdateVisibility combines.
 * Start does not touch visibility itself, so Update has to run after the sequence for a glint to
 * appear in the frame that started it.
 */
#include "quest/hints/Glint.h"

#include <algorithm>
#include <utility>

#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/CameraManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "quest/QuestItem.h"
#include "quest/hints/GlintSequence.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "tools/Sprite2D.h"

namespace Ostrel {

namespace {

bool TakesInput(const SceneTools::SceneLayer& layer) {
    const CorvaneEngine::GUIWindow* window = layer.GetWindow();
    return window != nullptr && window->IsEffectivelyEnabled();
}

// The scene's camera; without one the GUI's, as the scene's own windows use.
CorvaneEngine::Camera* SceneCamera(const SceneTools::ScenePlayer& scene) {
    if (CorvaneEngine::Camera* camera = scene.GetLayerContainer()->GetCamera()) return camera;
    if (CorvaneEngine::Camera* camera = CorvaneEngine::GUIManager::Instance()->GetCamera()) return camera;
    // Last resort, when neither the scene nor the GUI has a camera.
    return CorvaneEngine::CameraManager::Instance()->GetDefaultCamera();
}

}  // namespace

Glint::Glint(std::string name, GlintSequence& sequence, GameTools::XMLNode<char>& element,
             SceneTools::ScenePlayer& scene, SceneTools::SceneLayer& layer, const CorvaneEngine::Vector2& offset,
             CorvaneEngine::ShaderDescriptor* material)
    : name_(std::move(name)),
      sequence_(&sequence),
      sprite_(std::make_unique<GameTools::Sprite2D>(material, CorvaneEngine::Vector2{},
                                                    CorvaneEngine::Vector2{kSize, kSize},
                                                    CorvaneEngine::Vector2{1.0f, 1.0f})),
      element_(&element),
      scene_(&scene),
      layer_(&layer),
      offset_(offset) {
    sprite_->SetParent(scene.GetLayerContainer()->GetContentWindow());
    sprite_->GetControl()->SetLayer(kWindowLayer);
    // The animation begins stopped and complete, so IsPlaying is false and the sprite stays hidden
    // until the sequence calls Start.
    if (CorvaneEngine::AnimationControl* animation = sprite_->GetFrameAnimation()) {
        animation->speed = kFramesPerSecond;
        animation->loop = false;
        animation->playing = false;
        animation->complete = true;
    }
    UpdateVisibility();
    UpdatePosition();
}

// Defined here because the unique_ptr needs the complete Sprite2D type, which the header only
// forward-declares.
Glint::~Glint() = default;

void Glint::Update() {
    sprite_->GetControl()->SetCamera(SceneCamera(*scene_));
    UpdateVisibility();
    UpdatePosition();
}

bool Glint::HasOpenQuests() const {
    return quests_.empty() ||
           std::any_of(quests_.begin(), quests_.end(), [](const QuestItem* quest) { return !quest->IsDone(); });
}

void Glint::UpdatePosition() {
    const CorvaneEngine::GUIWindow* window = layer_->GetWindow();
    if (window == nullptr) return;
    const CorvaneEngine::Vector2 layerPosition = window->GetAbsolutePosition();
    const CorvaneEngine::Vector2 scenePosition = scene_->GetLayerContainer()->GetContentWindow()->GetAbsolutePosition();
    const CorvaneEngine::Vector2& layerSize = window->GetSize();
    const CorvaneEngine::Vector2& glintSize = sprite_->GetControl()->GetSize();
    // The sprite's position is relative to the content window, so that window's absolute position
    // is subtracted first. A 100 × 80 layer at (300, 200), with the content window at (20, 10) and
    // an offset of (5, -4), puts the 64 × 64 sprite at 280 + 18 + 5 = 303 and 190 + 8 - 4 = 194.
    sprite_->SetPosition({layerPosition.x - scenePosition.x + (layerSize.x - glintSize.x) * 0.5f + offset_.x,
                          layerPosition.y - scenePosition.y + (layerSize.y - glintSize.y) * 0.5f + offset_.y});
}

// TakesInput comes first because it also proves the window is not null before it is dereferenced.
// The script's flag is not tested, so a glint hidden by a script still takes its turn in the
// cycle, unseen.
bool Glint::CanPlay() const { return TakesInput(*layer_) && layer_->GetWindow()->IsEffectivelyVisible(); }

void Glint::Start() {
    CorvaneEngine::AnimationControl* animation = sprite_->GetFrameAnimation();
    // Without a frame animation IsPlaying stays false as well, so such a glint is never shown.
    if (animation == nullptr) return;
    animation->time = 0.0f;
    animation->playing = true;
    animation->complete = false;
}

bool Glint::IsPlaying() const {
    const CorvaneEngine::AnimationControl* animation = sprite_->GetFrameAnimation();
    return animation != nullptr && animation->playing;
}

void Glint::SetEnabled(bool enabled) {
    enabled_ = enabled ? 1 : 0;
    UpdateVisibility();
}

bool Glint::IsVisible() const { return sprite_->GetControl()->IsEffectivelyVisible(); }

void Glint::UpdateVisibility() {
    CorvaneEngine::GUIWindow* control = sprite_->GetControl();
    control->visible = IsEnabled() && sequence_->IsActive() && HasOpenQuests() && TakesInput(*layer_) && IsPlaying();
    control->UpdateVisible();
}

}  // namespace Ostrel
