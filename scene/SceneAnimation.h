#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "scene/SceneFwd.h"
#include "scene/subanimations/SceneSubAnimation.h"
#include "scene/subanimations/SceneSubAnimationFactory.h"
#include "scene/subanimations/SceneSubAnimationKinds.h"

namespace GameTools {
class DataKeeper;
}
namespace GUITools {
class GUITextTool;
}

namespace SceneTools {

// The sub-animations of one layer, one slot per kind: the kinds 0 to 9 on every layer, a
// widget kind only when the layer's control is of its widget type. The window kind and the
// widget kinds take the layer's own element as their first change, so its attributes set
// the starting state of the window and the widget.
class SceneAnimation {
public:
    SceneAnimation(SceneLayerContainer* layers, GUITools::GUITextTool* texts, GameTools::DataKeeper* resources,
                   SceneVariableManager* variables, SceneLayer* layer);
    virtual ~SceneAnimation();
    SceneAnimation(const SceneAnimation&) = delete;
    SceneAnimation& operator=(const SceneAnimation&) = delete;

    // Hands every part of the named animation to the slot of its kind; a part whose kind
    // the layer lacks is logged and skipped.
    void Change(const SceneAnimationDescription& description, float layerClock, float timeOffset, float delay);
    // Both end the program for a kind the layer lacks.
    bool IsPlayingSubAnimation(uint32_t kind) const;
    bool IsSubAnimationComplete(uint32_t kind) const;
    // The sub-animation class of the kind; an id outside 0 to 15 ends the program.
    std::unique_ptr<SceneSubAnimation> CreateSubAnimation(uint32_t kind);
    // A holder with the state object of every present slot.
    std::unique_ptr<SceneAnimationState> CreateState() const;
    void SaveState(SceneAnimationState& state) const;
    void LoadState(const SceneAnimationState& state);

    // The frame step: every active sub-animation, in kind order, loses its complete pulse
    // and advances to the clock.
    void Update(float layerClock);
    // Every active sub-animation.
    void SetPaused(bool paused);

    // The text database the text kinds take their texts from.
    GUITools::GUITextTool* GetTextTool() const { return texts_; }
    // The sub-animation of the kind, or null.
    SceneSubAnimation* GetSubAnimation(uint32_t kind) const {
        return kind < kSubAnimationKindCount ? slots_[kind].get() : nullptr;
    }

private:
    // The layer's sub-animations live side by side in one block (one allocation a layer
    // instead of one a kind); a slot ends its sub-animation without freeing memory.
    struct EndInPlace {
        void operator()(SceneSubAnimation* subAnimation) const { subAnimation->~SceneSubAnimation(); }
    };
    using SlotPointer = std::unique_ptr<SceneSubAnimation, EndInPlace>;
    static constexpr std::size_t kNoSlot = SIZE_MAX;
    // Where each present slot's sub-animation starts in the block (kNoSlot for the others).
    struct SlotLayout {
        std::array<std::size_t, kSubAnimationKindCount> offsets;
        std::size_t blockSize = 0;
    };

    bool GetsSlot(uint32_t kind) const;
    SlotLayout LayOutSlots() const;

    GUITools::GUITextTool* texts_;
    SceneLayer* layer_;
    SceneSubAnimationFactory factory_;
    // Declared before the slots, so that the slots end first.
    std::unique_ptr<std::byte[]> block_;
    std::array<SlotPointer, kSubAnimationKindCount> slots_;
};

}  // namespace SceneTools
