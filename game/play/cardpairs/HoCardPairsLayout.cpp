/*
 * Turns the XML of a card layout into a Layout, refusing data that would make the card creation
 * index out of range. The grid size is read first, because both the required number of card
 * elements and the limit for their pair numbers follow from it. Either violation throws an error
 * naming the file.
 */
#include "game/play/cardpairs/HoCardPairsLayout.h"

#include <array>
#include <cstdlib>

#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"
#include "tools/NumberLists.h"

namespace TheGame::HoCardPairs {

namespace {

// A missing attribute and text without a leading number both give 0, so a card without an index
// joins pair 0.
uint32_t UnsignedAttribute(GameTools::XMLNode<char>& node, const char* name) {
    const char* value = node.GetAttribute(name);
    return value != nullptr ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : 0;
}

[[noreturn]] void Reject(const std::string& fileName, const std::string& reason) {
    throw CorvaneEngine::Error(CorvaneEngine::ToWideString("Card layout '" + fileName + "' " + reason + "!"));
}

}  // namespace

Layout Layout::Read(GameTools::XMLNode<char>& root, const std::string& fileName) {
    Layout layout;
    std::array<uint32_t, 2> field{};
    if (const char* value = root.GetAttribute("field")) GameTools::ParseUIntList(value, field);
    layout.columns = field[0];
    layout.rows = field[1];
    layout.layers = UnsignedAttribute(root, "layers");
    const char* tutor = root.GetAttribute("is_needed_tutor");
    layout.tutorialNeeded = tutor != nullptr && std::atoi(tutor) != 0;

    // Multiplied in 64 bits: 65536 × 65536 would wrap to 0 in 32 bits and let a file with no cards
    // pass the check.
    const uint64_t cells = uint64_t{layout.columns} * layout.rows;
    if (root.GetChildCount() < 2 * cells) {
        Reject(fileName, "holds " + std::to_string(root.GetChildCount()) + " cards, " + std::to_string(2 * cells) +
                             " are needed");
    }
    layout.pairNumbers.reserve(2 * cells);
    for (uint64_t i = 0; i < 2 * cells; ++i) {
        const uint32_t index = UnsignedAttribute(*root.GetChild(i), "index");
        // Pair numbers index a table of one picture per cell, so 24 cells allow 0 to 23.
        if (index >= cells) {
            Reject(fileName, "gives card " + std::to_string(i) + " the index " + std::to_string(index) +
                                 ", beyond the " + std::to_string(cells) + " pairs");
        }
        layout.pairNumbers.push_back(index);
    }
    return layout;
}

}  // namespace TheGame::HoCardPairs
