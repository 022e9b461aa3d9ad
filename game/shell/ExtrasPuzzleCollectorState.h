#pragma once

#include <cstdint>
#include <vector>

#include "game/shell/ExtrasPuzzle.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace TheGame {

// The puzzle pieces a profile collected: one flag per piece number, 1 when collected. A
// saved collection holds kPieceCount flags; a new profile's is empty. In the profile
// file: u32 count, then the u32 flags.
class ExtrasPuzzle::CollectorState {
public:
    CollectorState() = default;
    virtual ~CollectorState() = default;

    void Save(CorvaneEngine::FileBinary& file) const;
    // Throws FileError for a count the bytes left cannot hold or a list cut short.
    void Load(CorvaneEngine::FileBinary& file);

    std::vector<uint32_t> flags;
};

}  // namespace TheGame
