// Arbitrary bytes as a card-pairs layout file: a layout is either rejected with an error or
// gives exactly two cards per cell, each with a pair number below the cell count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/core/Error.h"
#include "game/play/cardpairs/HoCardPairsLayout.h"
#include "tools/XMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<GameTools::XMLNode<char>> root;
    try {
        root = GameTools::XMLParser().ParseMemory(reinterpret_cast<const char*>(data), size, u"layout.xml");
    } catch (const CorvaneEngine::Error&) {
        return 0;
    }
    if (root == nullptr) return 0;
    try {
        const TheGame::HoCardPairs::Layout layout = TheGame::HoCardPairs::Layout::Read(*root, "layout.xml");
        const uint64_t cells = uint64_t{layout.columns} * layout.rows;
        if (layout.pairNumbers.size() != 2 * cells) std::abort();
        for (const uint32_t number : layout.pairNumbers) {
            if (number >= cells) std::abort();
        }
    } catch (const CorvaneEngine::Error&) {}
    return 0;
}
