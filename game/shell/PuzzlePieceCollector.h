#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "game/shell/ExtrasPuzzle.h"

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

// The puzzle pieces picked up in play. A location script writes the piece's number (1 to
// the piece count) into `_extras_puzzle_piece_collected`; the next update records it
// (0-based), raises the achievement variables, empties the request and logs the pick-up.
// The profile keeps the set as one flag per piece.
class PuzzlePieceCollector {
public:
    PuzzlePieceCollector() = default;
    PuzzlePieceCollector(const PuzzlePieceCollector&) = delete;
    PuzzlePieceCollector& operator=(const PuzzlePieceCollector&) = delete;

    // Binds the three variables, creating them empty when missing.
    void BindVariables(SceneTools::SceneVariableManager& variables);
    void Update();
    // Writes kPieceCount flags; numbers outside the pieces are not written.
    void SaveState(ExtrasPuzzle::CollectorState& state) const;
    void RestoreState(const ExtrasPuzzle::CollectorState& state);

    // The set a state holds: empty unless it has exactly kPieceCount flags.
    static std::set<uint32_t> CollectedOf(const ExtrasPuzzle::CollectorState& state);

    const std::set<uint32_t>& GetCollected() const { return collected_; }

private:
    std::set<uint32_t> collected_;
    std::string* pieceCollected_ = nullptr;
    std::string* achievement_ = nullptr;
    std::string* achievementId_ = nullptr;
};

}  // namespace TheGame
