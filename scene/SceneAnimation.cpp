/*
 * Builds the sub-animations of a layer in one block of memory and passes changes, the frame step,
 * pausing and state saving on to them. The constructor works out the offsets, allocates the block
 * and then constructs each present kind in its place; the set of slots stays the same from then
 * on. The loops skip an empty slot, while the two queries by kind treat it as a fatal error. A
 * saved state has the same kind-indexed form as the slots, so both are walked side by side.
 */
#include "scene/SceneAnimation.h"

#include <cstdint>
#include <string>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "scene/SceneAnimationDescription.h"
#include "scene/SceneAnimationState.h"
#include "scene/SceneLayer.h"
#include "scene/subanimations/SceneSubAnimationState.h"
#include "tools/Sprite2D.h"

namespace SceneTools {

namespace {

std::u16string Decimal(uint32_t value) { return CorvaneEngine::ToWideString(std::to_string(value)); }

// The slot's sub-animation (null for a kind outside the slots or a slot left empty).
SceneSubAnimation& RequireSlot(SceneSubAnimation* slot, uint32_t kind, const char16_t* query) {
    // GetSubAnimation gives null for a kind out of range too, so this one test covers both cases.
    // The dereference below relies on RaiseFatalError not returning.
    if (slot == nullptr) {
        CorvaneEngine::RaiseFatalError(std::u16string(query) + u": Cannot find sub animation with type " +
                                       Decimal(kind));
    }
    return *slot;
}

}  // namespace

SceneAnimation::SceneAnimation(SceneLayerContainer* layers, GUITools::GUITextTool* texts,
                               GameTools::DataKeeper* resources, SceneVariableManager* variables, SceneLayer* layer)
    : texts_(texts), layer_(layer), factory_(layers, texts, resources, variables, layer) {
    const SlotLayout layout = LayOutSlots();
    block_.reset(new std::byte[layout.blockSize]);
    for (uint32_t kind = 0; kind < kSubAnimationKindCount; ++kind) {
        if (layout.offsets[kind] == kNoSlot) continue;
        SlotPointer subAnimation(factory_.ConstructAt(kind, block_.get() + layout.offsets[kind]));
        // This first change starts at clock 0 without offset or delay. It runs before the slot is
        // filled, so GetSubAnimation still gives null for this kind during the call.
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
        // The offsets are a plain running sum: footprints of 48 and 64 would give offsets 0 and 48
        // and a block of 112. A footprint must therefore include any padding the next object
        // needs.
        layout.blockSize += SceneSubAnimationFactory::Footprint(kind);
    }
    return layout;
}

SceneAnimation::~SceneAnimation() = default;

// Asked only while the constructor lays out the slots, so a control the layer gets later adds no
// widget kind. A layer without a sprite gets none of them.
bool SceneAnimation::GetsSlot(uint32_t kind) const {
    if (kind < kFirstWidgetKind) return true;
    const GameTools::Sprite2D* sprite = layer_->GetSprite();
    return sprite != nullptr && sprite->GetType() == SubAnimationWidgetType(kind);
}

// The new object belongs to the caller and is not entered in a slot.
std::unique_ptr<SceneSubAnimation> SceneAnimation::CreateSubAnimation(uint32_t kind) { return factory_.Create(kind); }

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
        // The pulse is cleared before the step, so a completion set by Update can still be queried
        // until the next frame; clearing afterwards would wipe it at once.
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
