#pragma once

#include <cstdint>

namespace TheGame {

// One cursor of "data\cursors\cursors.xml": its position in the file (the cursor base knows
// it by that), the program's system cursor shown when custom cursors are off, the size of
// its picture and its hot spot.
struct GUIGameCursorRecord {
    static constexpr int32_t kDefaultResourceId = 109;

    int32_t index = 0;
    int32_t resourceId = kDefaultResourceId;
    float width = 0.0f;
    float height = 0.0f;
    float hotSpotX = 0.0f;
    float hotSpotY = 0.0f;
};

}  // namespace TheGame
