#pragma once

#include <cstdint>

#include "tools/XMLNode.h"

namespace GameFramework {

// One level (place) of "levels.xml". The game's level manager makes it, possibly of a
// derived type; the base manager fills these fields.
struct LevelRecord {
    virtual ~LevelRecord() = default;

    uint32_t stageIndex = 0;
    // Counted within the stage.
    uint32_t levelIndex = 0;
    // The level's element in the level manager's tree; the game reads its attributes there.
    GameTools::XMLNode<char>* element = nullptr;
};

}  // namespace GameFramework
