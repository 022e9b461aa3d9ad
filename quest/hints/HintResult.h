#pragma once

#include <cstdint>
#include <string>

namespace Ostrel {

// What the hint button points at. Empty layers: no hint.
struct HintResult {
    // Layer names to highlight, several separated by '|'.
    std::string layers;
    // 1: a quest can be done on the current scene; 0: a transition to take.
    uint8_t kind = 1;
    std::string inventoryItem;
    std::string interactiveType;
    std::string activeZone;
};

}  // namespace Ostrel
