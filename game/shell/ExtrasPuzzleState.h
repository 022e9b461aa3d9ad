#pragma once

#include <cstdint>
#include <vector>

#include "game/shell/ExtrasPuzzle.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace TheGame {

// The puzzle's saved layout: the pieces manager's queue of piece numbers, its panel
// entries (queue positions), the pieces placed, its next value, and whether the layout was
// ever saved. In the profile file: the saved flag byte, the three lists (u32 count, then
// the u32 values) and next.
class ExtrasPuzzle::State {
public:
    State() = default;
    virtual ~State() = default;

    void Save(CorvaneEngine::FileBinary& file) const;
    // Throws FileError for a count the bytes left cannot hold or a record cut short.
    void Load(CorvaneEngine::FileBinary& file);

    std::vector<uint32_t> queue;
    std::vector<uint32_t> panelEntries;
    std::vector<uint32_t> placed;
    uint32_t next = 0;
    bool saved = false;
};

}  // namespace TheGame
