#include "scene/SceneAnimation.h"

#include <string>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "scene/SceneAnimationDescription.h"
#include "scene/SceneAnimationState.h"
#include "scene/SceneEditBoxSubAnimation.h"
#include "scene/SceneFadeSubAnimation.h"
#include "scene/SceneFollowMouseSubAnimation.h"
#include "scene/SceneInactiveSubAnimation.h"
#include "scene/SceneMovementSubAnimation.h"
#include "scene/SceneRotateSubAnimation.h"
#include "scene/SceneScaleSubAnimation.h"
#include "scene/SceneLayer.h"
#include "scene/SceneSubAnimationState.h"
#include "scene/SceneTextLabelSubAnimation.h"
#include "scene/SceneButtonSubAnimation.h"
#include "scene/SceneCheckBoxSubAnimation.h"
#include "scene/ScenePlayerSubAnimation.h"
#include "scene/SceneScrollAreaSubAnimation.h"
#include "scene/SceneSliderSubAnimation.h"
#include "scene/SceneWindowSubAnimation.h"
#include "tools/Sprite2D.h"

namespace SceneTools {

namespace {

std::u16string Decimal(uint32_t value) { return CorvaneEngine::ToWideString(std::to_string(value)); }

SceneSubAnimation& RequireSlot(const std::unique_ptr<SceneSubAnimation>* slots, uint32_t kind, const char16_t* query) {
    if (kind >= kSubAnimationKindCount || !slots[kind]) {
        CorvaneEngine::RaiseFatalError(std::u16string(query) + u": Cannot find sub animation with type " + Decimal(kind));
    }
    return *slots[kind];
}

}  // namespace

SceneAnimation::SceneAnimation(SceneLayerContainer* layers, GUITools::GUITextTool* texts,
                               GameTools::DataKeeper* resources, SceneVariableManager* variables, SceneLayer* layer)
    : layers_(layers), texts_(texts), resources_(resources), variables_(variables), layer_(layer) {
    for (uint32_t kind = 0; kind < kSubAnimationKindCount; ++kind) {
        if (!GetsSlot(kind)) continue;
        std::unique_ptr<SceneSubAnimation> subAnimation = CreateSubAnimation(kind);
        if (kind >= kWindowKind) subAnimation->Change(*layer_->GetElement(), 0.0f, 0.0f, 0.0f);
        slots_[kind] = std::move(subAnimation);
    }
}

SceneAnimation::~SceneAnimation() = default;

bool SceneAnimation::GetsSlot(uint32_t kind) const {
    if (kind < kFirstWidgetKind) return true;
    const GameTools::Sprite2D* sprite = layer_->GetSprite();
    return sprite != nullptr && sprite->GetType() == SubAnimationWidgetType(kind);
}

std::unique_ptr<SceneSubAnimation> SceneAnimation::CreateSubAnimation(uint32_t kind) {
    switch (kind) {
        case kScenePlayerKind:
            return std::make_unique<ScenePlayerSubAnimation>(layer_, resources_, variables_);
        case kWindowKind:
            return std::make_unique<SceneWindowSubAnimation>(layer_, resources_, variables_);
        case kButtonKind:
            return std::make_unique<SceneButtonSubAnimation>(layer_, resources_, variables_, layers_);
        case kCheckBoxKind:
            return std::make_unique<SceneCheckBoxSubAnimation>(layer_, resources_, variables_, layers_);
        case kSliderKind:
            return std::make_unique<SceneSliderSubAnimation>(layer_, resources_, variables_, layers_);
        case kScrollAreaKind:
            return std::make_unique<SceneScrollAreaSubAnimation>(layer_, resources_, variables_, layers_);
        case kFadeKind:
            return std::make_unique<SceneFadeSubAnimation>(layer_, resources_, variables_);
        case kMovementKind:
            return std::make_unique<SceneMovementSubAnimation>(layer_, resources_, variables_);
        case kScaleKind:
            return std::make_unique<SceneScaleSubAnimation>(layer_, resources_, variables_);
        case kRotateKind:
            return std::make_unique<SceneRotateSubAnimation>(layer_, resources_, variables_);
        case kFollowMouseKind:
            return std::make_unique<SceneFollowMouseSubAnimation>(layer_, resources_, variables_, layers_);
        case kTextLabelKind:
            return std::make_unique<SceneTextLabelSubAnimation>(layer_, resources_, variables_, texts_);
        case kEditBoxKind:
            return std::make_unique<SceneEditBoxSubAnimation>(layer_, resources_, variables_, texts_);
        // LATER(sub-animations): model, shader and video.
        case kModelKind:
        case kShaderKind:
        case kVideoKind:
            return std::make_unique<SceneInactiveSubAnimation>(layer_, resources_, variables_);
        default:
            CorvaneEngine::RaiseFatalError(u"Unknown subanimation type " + Decimal(kind));
    }
}

void SceneAnimation::Change(const SceneAnimationDescription& description, float layerClock, float timeOffset,
                            float delay) {
    for (const auto& part : description.GetParts()) {
        SceneSubAnimation* subAnimation = slots_[part->GetKind()].get();
        if (subAnimation == nullptr) {
            CorvaneEngine::LogError(u"(SceneAnimation::Change): it's not suitable animation");
            continue;
        }
        subAnimation->Change(part->GetElement(), layerClock, timeOffset, delay);
    }
}

bool SceneAnimation::IsPlayingSubAnimation(uint32_t kind) const {
    return RequireSlot(slots_.data(), kind, u"IsPlayingSubAnimation").IsPlaying();
}

bool SceneAnimation::IsSubAnimationComplete(uint32_t kind) const {
    return RequireSlot(slots_.data(), kind, u"IsSubAnimationComplete").IsComplete();
}

std::unique_ptr<SceneAnimationState> SceneAnimation::CreateState() const {
    auto state = std::make_unique<SceneAnimationState>();
    for (uint32_t kind = 0; kind < kSubAnimationKindCount; ++kind) {
        if (slots_[kind]) state->entries[kind] = slots_[kind]->CreateState(kind);
    }
    return state;
}

void SceneAnimation::SaveState(SceneAnimationState& state) const {
    for (uint32_t kind = 0; kind < kSubAnimationKindCount; ++kind) {
        if (slots_[kind] && state.entries[kind]) slots_[kind]->SaveState(*state.entries[kind]);
    }
}

void SceneAnimation::LoadState(const SceneAnimationState& state) {
    for (uint32_t kind = 0; kind < kSubAnimationKindCount; ++kind) {
        if (slots_[kind] && state.entries[kind]) slots_[kind]->LoadState(*state.entries[kind]);
    }
}

void SceneAnimation::Update(float layerClock) {
    for (auto& slot : slots_) {
        if (!slot || slot->IsInactive()) continue;
        slot->ClearComplete();
        slot->Update(layerClock);
    }
}

void SceneAnimation::SetPaused(bool paused) {
    for (auto& slot : slots_) {
        if (slot && !slot->IsInactive()) slot->SetPaused(paused);
    }
}

}  // namespace SceneTools
