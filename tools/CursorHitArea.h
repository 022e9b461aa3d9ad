#pragma once

#include <cstdint>

#include "engine/core/Vector2.h"

namespace GameTools {

// A per-frame step of the game base that tests a grid of points around the cursor. It is
// made disabled and nothing enables it, so its step does nothing.
struct CursorHitArea {
    bool enabled = false;
    float areaWidth = 50.0f;
    float areaHeight = 50.0f;
    float stepX = 5.0f;
    float stepY = 5.0f;
    CorvaneEngine::Vector2 origin;
    int32_t columns = 0;
    int32_t rows = 0;
    bool mouse1Held = false;
    bool mouse1Pressed = false;

    void Update();
};

}  // namespace GameTools
