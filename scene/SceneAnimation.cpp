#include "scene/SceneAnimation.h"

#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "scene/SceneAnimationDescription.h"
#include "scene/SceneAnimationState.h"
#include "scene/SceneEditBoxSubAnimation.h"
#include "scene/SceneFadeSubAnimation.h"
#include "scene/SceneFollowMouseSubAnimation.h"
#include "scene/SceneModelSubAnimation.h"
#include "scene/SceneMovementSubAnimation.h"
#include "scene/SceneRotateSubAnimation.h"
#include "scene/SceneScaleSubAnimation.h"
#include "scene/SceneShaderSubAnimation.h"
#include "scene/SceneVideoSubAnimation.h"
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

// The slot's sub-animation (null for a kind outside the slots or a slot left empty).
SceneSubAnimation& RequireSlot(SceneSubAnimation* slot, uint32_t kind, const char16_t* query) {
    if (slot == nullptr) {
        CorvaneEngine::RaiseFatalError(std::u16string(query) + u": Cannot find sub animation with type " + Decimal(kind));
    }
    return *slot;
}

}  // namespace

SceneAnimation::SceneAnimation(SceneLayerContainer* layers, GUITools::GUITextTool* texts,
                               GameTools::DataKeeper* resources, SceneVariableManager* variables, SceneLayer* layer)
    : layers_(layers), texts_(texts), resources_(resources), variables_(variables), layer_(layer) {
    const SlotLayout layout = LayOutSlots();
    block_.reset(new std::byte[layout.blockSize]);
    for (uint32_t kind = 0; kind < kSubAnimationKindCount; ++kind) {
        if (layout.offsets[kind] == kNoSlot) continue;
        SlotPointer subAnimation(ConstructSubAnimation(kind, block_.get() + layout.offsets[kind]));
        if (kind >= kWindowKind) subAnimation->Change(*layer_->GetElement(), 0.0f, 0.0f, 0.0f);
        slots_[kind] = std::move(subAnimation);
    }
}

SceneAnimation::SlotLayout SceneAnimation::LayOutSlots() const {
    SlotLayout layout;
    layout.offsets.fill(kNoSlot);
    for (uint32_t kind = 0; kind < kSubAnimationKindCount; ++kind) {
        if (!GetsSlot(kind)) continue;
        layout.offsets[kind] = layout.blockSize;
        layout.blockSize += SlotFootprint(kind);
    }
    return layout;
}

SceneAnimation::~SceneAnimation() = default;

bool SceneAnimation::GetsSlot(uint32_t kind) const {
    if (kind < kFirstWidgetKind) return true;
    const GameTools::Sprite2D* sprite = layer_->GetSprite();
    return sprite != nullptr && sprite->GetType() == SubAnimationWidgetType(kind);
}

// Calls `visit` with a null pointer of the kind's class; an unknown kind ends the program.
template <typename Visit>
auto SceneAnimation::VisitKind(uint32_t kind, Visit&& visit) const {
    switch (kind) {
        case kScenePlayerKind:
            return visit(static_cast<ScenePlayerSubAnimation*>(nullptr));
        case kWindowKind:
            return visit(static_cast<SceneWindowSubAnimation*>(nullptr));
        case kButtonKind:
            return visit(static_cast<SceneButtonSubAnimation*>(nullptr));
        case kCheckBoxKind:
            return visit(static_cast<SceneCheckBoxSubAnimation*>(nullptr));
        case kSliderKind:
            return visit(static_cast<SceneSliderSubAnimation*>(nullptr));
        case kScrollAreaKind:
            return visit(static_cast<SceneScrollAreaSubAnimation*>(nullptr));
        case kFadeKind:
            return visit(static_cast<SceneFadeSubAnimation*>(nullptr));
        case kMovementKind:
            return visit(static_cast<SceneMovementSubAnimation*>(nullptr));
        case kScaleKind:
            return visit(static_cast<SceneScaleSubAnimation*>(nullptr));
        case kRotateKind:
            return visit(static_cast<SceneRotateSubAnimation*>(nullptr));
        case kFollowMouseKind:
            return visit(static_cast<SceneFollowMouseSubAnimation*>(nullptr));
        case kTextLabelKind:
            return visit(static_cast<SceneTextLabelSubAnimation*>(nullptr));
        case kEditBoxKind:
            return visit(static_cast<SceneEditBoxSubAnimation*>(nullptr));
        case kModelKind:
            return visit(static_cast<SceneModelSubAnimation*>(nullptr));
        case kShaderKind:
            return visit(static_cast<SceneShaderSubAnimation*>(nullptr));
        case kVideoKind:
            return visit(static_cast<SceneVideoSubAnimation*>(nullptr));
        default:
            CorvaneEngine::RaiseFatalError(u"Unknown subanimation type " + Decimal(kind));
    }
}

// The classes take the layer, the registry and the store, and the widget kinds also the
// layer container or the text tool.
template <typename Kind>
Kind* SceneAnimation::Construct(void* where) const {
    if constexpr (std::is_constructible_v<Kind, SceneLayer*, GameTools::DataKeeper*, SceneVariableManager*,
                                          SceneLayerContainer*>) {
        return new (where) Kind(layer_, resources_, variables_, layers_);
    } else if constexpr (std::is_constructible_v<Kind, SceneLayer*, GameTools::DataKeeper*, SceneVariableManager*,
                                                 GUITools::GUITextTool*>) {
        return new (where) Kind(layer_, resources_, variables_, texts_);
    } else {
        return new (where) Kind(layer_, resources_, variables_);
    }
}

std::size_t SceneAnimation::SlotFootprint(uint32_t kind) const {
    return VisitKind(kind, [](auto* type) {
        using Kind = std::remove_pointer_t<decltype(type)>;
        static_assert(alignof(Kind) <= kSlotAlignment);
        return (sizeof(Kind) + kSlotAlignment - 1) / kSlotAlignment * kSlotAlignment;
    });
}

SceneSubAnimation* SceneAnimation::ConstructSubAnimation(uint32_t kind, void* where) {
    return VisitKind(kind, [&](auto* type) -> SceneSubAnimation* {
        return Construct<std::remove_pointer_t<decltype(type)>>(where);
    });
}

std::unique_ptr<SceneSubAnimation> SceneAnimation::CreateSubAnimation(uint32_t kind) {
    return VisitKind(kind, [&](auto* type) -> std::unique_ptr<SceneSubAnimation> {
        using Kind = std::remove_pointer_t<decltype(type)>;
        return std::unique_ptr<SceneSubAnimation>(Construct<Kind>(::operator new(sizeof(Kind))));
    });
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
    return RequireSlot(GetSubAnimation(kind), kind, u"IsPlayingSubAnimation").IsPlaying();
}

bool SceneAnimation::IsSubAnimationComplete(uint32_t kind) const {
    return RequireSlot(GetSubAnimation(kind), kind, u"IsSubAnimationComplete").IsComplete();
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
