#pragma once

#include <cstdint>

#include "tools/XMLNode.h"

namespace GameFramework {

// One stage of "levels.xml" (a gameplay's group of levels). The game's level manager
// makes it, possibly of a derived type; the base manager fills these fields.
struct StageRecord {
    virtual ~StageRecord() = default;

    uint32_t index = 0;
    uint32_t levelCount = 0;
    // The stage's element in the level manager's tree.
    GameTools::XMLNode<char>* element = nullptr;
};

}  // namespace GameFramework
