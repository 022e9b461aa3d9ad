#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quest/minigames/HoAlternativeMinigameState.h"

namespace TheGame {

// The saved cards of a card-pairs game: one entry per card in card order, 1 for a card
// that has left the field and 0 otherwise. The ".hst" file is little-endian without a
// header: the u32 count, then one u32 per entry.
class HoCardPairsState : public Ostrel::HoAlternativeMinigameState {
public:
    // Writes the file through a temporary file; a file error is logged and nothing is thrown.
    void Save(const std::u16string& path) override;
    // Reads the file; the count is bounded by the bytes the file holds. A file error is
    // logged, nothing is thrown and the list keeps what was read.
    void Load(const std::u16string& path) override;

    std::vector<uint32_t> taken;
};

}  // namespace TheGame
