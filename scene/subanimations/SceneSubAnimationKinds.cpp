/*
 * Answers questions about kinds from one constant table whose row order is the enum order. Finding
 * a tag scans the rows, while the two reverse lookups index directly after a range check, so a row
 * out of place would break all three.
 */
#include "scene/subanimations/SceneSubAnimationKinds.h"

namespace SceneTools {

namespace {

// The table's size is fixed by the kind count, so a row left out at the end would compile as an
// empty tag with widget type 0, the window's.
struct KindRow {
    std::string_view tag;
    int32_t widgetType;
};

// Indexed by kind id.
constexpr KindRow kKinds[kSubAnimationKindCount] = {
    {"fade", 8},          {"model", 9},         {"shader", 10},    {"movement", 11}, {"rotate", 12}, {"video", 13},
    {"follow_mouse", 14}, {"scene_player", 15}, {"scale", 16},     {"window", 0},    {"button", 1},  {"check_box", 2},
    {"slider", 3},        {"scroll_area", 4},   {"text_label", 5}, {"edit_box", 6},
};

}  // namespace

uint32_t FindSubAnimationKind(std::string_view tag) {
    for (uint32_t kind = 0; kind < kSubAnimationKindCount; ++kind) {
        // For example "slider" matches at row 12, which is kSliderKind.
        if (kKinds[kind].tag == tag) return kind;
    }
    return kNoSubAnimationKind;
}

std::string_view SubAnimationKindTag(uint32_t kind) { return kind < kSubAnimationKindCount ? kKinds[kind].tag : ""; }

int32_t SubAnimationWidgetType(uint32_t kind) {
    // An id out of range gives 16, the same number the scale row carries.
    return kind < kSubAnimationKindCount ? kKinds[kind].widgetType : static_cast<int32_t>(kNoSubAnimationKind);
}

}  // namespace SceneTools
