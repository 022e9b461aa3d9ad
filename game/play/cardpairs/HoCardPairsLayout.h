#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/XMLNode.h"

namespace TheGame::HoCardPairs {

// The plan of a card-pairs field read from a layout file: the grid, the tutorial wish and
// the pair number of every card, the upper layer's columns × rows cards first, then the
// lower layer's, each in row-major order.
struct Layout {
    uint32_t columns = 0;
    uint32_t rows = 0;
    uint32_t layers = 0;
    bool tutorialNeeded = false;
    std::vector<uint32_t> pairNumbers;

    uint32_t CellCount() const { return columns * rows; }

    // Reads the root element of a layout. Fewer than 2 × columns × rows card elements, or a
    // pair number ("index") of columns × rows or more, throws CorvaneEngine::Error naming
    // the file.
    static Layout Read(GameTools::XMLNode<char>& root, const std::string& fileName);
};

}  // namespace TheGame::HoCardPairs
