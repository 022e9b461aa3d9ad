#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TheGame {

// Where the jigsaw's pieces are: the queue of piece numbers in the order they entered the
// puzzle, for each panel slot the queue position of its piece, the pieces placed home in
// placing order, and the queue position of the next piece to hand out.
struct PiecesLayout {
    std::vector<uint32_t> queue;
    std::vector<uint32_t> panelEntries;
    std::vector<uint32_t> placed;
    uint32_t next = 0;

    // Makes a layout read from a profile fit a board of pieceCount pieces and slotCount
    // slots, dropping what cannot be: queue entries without a piece or seen before (the
    // later positions move up), a next beyond the queue, placed numbers not handed out or
    // seen before, panel entries not handed out, placed, seen before or beyond the slots.
    // Each drop is one log line. Returns the number of drops.
    uint32_t Sanitize(uint32_t pieceCount, uint32_t slotCount);

private:
    void SanitizeQueue(uint32_t pieceCount, std::vector<int64_t>& newPosition, uint32_t& drops);
    void SanitizePlaced(uint32_t& drops);
    void SanitizePanel(uint32_t slotCount, const std::vector<int64_t>& newPosition, uint32_t& drops);
};

}  // namespace TheGame
