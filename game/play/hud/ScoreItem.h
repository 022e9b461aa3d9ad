#pragma once

#include <cstdint>
#include <string>

namespace TheGame {

// One entry of the score table: a "plate" element or any other element of the score file.
struct ScoreItem {
    static constexpr uint32_t kNoPoints = 0xFFFFFFFFu;

    bool isPlate = false;
    // All bits set when the element names no points.
    uint32_t points = kNoPoints;
    // Read for plates only.
    std::string iconName;
    bool addScore = true;
};

}  // namespace TheGame
