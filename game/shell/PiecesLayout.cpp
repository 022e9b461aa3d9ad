/*
 * Repairs a saved jigsaw layout so that its numbers can be used as indices without further checks.
 * The queue is cleaned first and yields a map from old to new positions; the placed list is then
 * checked against the cleaned queue, and the panel entries against the map, the queue and the
 * placed list. The three steps depend on that order and share one count of drops.
 */
#include "game/shell/PiecesLayout.h"

#include <algorithm>
#include <set>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"

namespace TheGame {

namespace {

void LogDrop(const std::string& text, uint32_t& drops) {
    CorvaneEngine::LogError(CorvaneEngine::ToWideString("Saved puzzle layout: " + text + " dropped"));
    ++drops;
}

}  // namespace

uint32_t PiecesLayout::Sanitize(uint32_t pieceCount, uint32_t slotCount) {
    uint32_t drops = 0;
    std::vector<int64_t> newPosition;
    SanitizeQueue(pieceCount, newPosition, drops);
    SanitizePlaced(drops);
    SanitizePanel(slotCount, newPosition, drops);
    return drops;
}

// For 8 pieces, the queue {4, 9, 4, 2} with next 3 becomes {4, 2}: 9 is no piece and the second 4
// is a repeat. newPosition is {0, -1, -1, 1}, and next becomes 1, as one kept entry stood before
// it.
void PiecesLayout::SanitizeQueue(uint32_t pieceCount, std::vector<int64_t>& newPosition, uint32_t& drops) {
    std::vector<uint32_t> kept;
    std::set<uint32_t> seen;
    uint32_t keptBeforeNext = 0;
    newPosition.assign(queue.size(), -1);
    for (size_t position = 0; position < queue.size(); ++position) {
        const uint32_t piece = queue[position];
        if (piece >= pieceCount || !seen.insert(piece).second) {
            LogDrop("queue entry " + std::to_string(position) + " (piece " + std::to_string(piece) + ")", drops);
            continue;
        }
        newPosition[position] = static_cast<int64_t>(kept.size());
        if (position < next) ++keptBeforeNext;
        kept.push_back(piece);
    }
    // Tested while queue still has its saved length. Such a next ends up as the number of kept
    // entries, so it never exceeds the queue.
    if (next > queue.size()) LogDrop("next " + std::to_string(next) + " beyond the queue", drops);
    queue = std::move(kept);
    next = keptBeforeNext;
}

void PiecesLayout::SanitizePlaced(uint32_t& drops) {
    // SanitizeQueue has brought next within the queue, so this range is valid.
    const std::set<uint32_t> handedOut(queue.begin(), queue.begin() + next);
    std::set<uint32_t> seen;
    std::vector<uint32_t> kept;
    for (const uint32_t piece : placed) {
        if (handedOut.count(piece) == 0 || !seen.insert(piece).second) {
            LogDrop("placed piece " + std::to_string(piece), drops);
            continue;
        }
        kept.push_back(piece);
    }
    placed = std::move(kept);
}

void PiecesLayout::SanitizePanel(uint32_t slotCount, const std::vector<int64_t>& newPosition, uint32_t& drops) {
    const std::set<uint32_t> home(placed.begin(), placed.end());
    std::set<uint32_t> seen;
    std::vector<uint32_t> kept;
    for (const uint32_t entry : panelEntries) {
        // Entries are saved queue positions, so they go through the map first; -1 marks a dropped
        // or nonexistent position.
        const int64_t position = entry < newPosition.size() ? newPosition[entry] : -1;
        const bool valid = position >= 0 && position < next && home.count(queue[static_cast<size_t>(position)]) == 0 &&
                           seen.insert(static_cast<uint32_t>(position)).second && kept.size() < slotCount;
        if (!valid) {
            LogDrop("panel entry " + std::to_string(entry), drops);
            continue;
        }
        kept.push_back(static_cast<uint32_t>(position));
    }
    panelEntries = std::move(kept);
}

}  // namespace TheGame
