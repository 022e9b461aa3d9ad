#pragma once

#include <cstdint>
#include <string_view>

namespace SceneTools {

// The sixteen kinds of sub-animation. The id is the slot of the kind in a layer's
// SceneAnimation and the type tag of its saved state.
enum SceneSubAnimationKind : uint32_t {
    kFadeKind = 0,
    kModelKind = 1,
    kShaderKind = 2,
    kMovementKind = 3,
    kRotateKind = 4,
    kVideoKind = 5,
    kFollowMouseKind = 6,
    kScenePlayerKind = 7,
    kScaleKind = 8,
    kWindowKind = 9,
    kButtonKind = 10,
    kCheckBoxKind = 11,
    kSliderKind = 12,
    kScrollAreaKind = 13,
    kTextLabelKind = 14,
    kEditBoxKind = 15,
};

inline constexpr uint32_t kSubAnimationKindCount = 16;
// Stands for no kind (a state not yet made for a slot, a tag that names no kind).
inline constexpr uint32_t kNoSubAnimationKind = 16;
// The first kind that exists only on a layer whose control is of its widget type.
inline constexpr uint32_t kFirstWidgetKind = kButtonKind;

// The kind whose description tag is exactly `tag` (case-sensitive), or kNoSubAnimationKind.
uint32_t FindSubAnimationKind(std::string_view tag);
// The description tag of a kind.
std::string_view SubAnimationKindTag(uint32_t kind);
// The sprite control type a widget kind needs (window 0, button 1, check box 2, slider 3,
// scroll area 4, text label 5, edit box 6); the kinds 0 to 8 carry 8 to 16, which match no
// control.
int32_t SubAnimationWidgetType(uint32_t kind);

}  // namespace SceneTools
