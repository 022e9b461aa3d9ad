/*
 * Moves a piece number from a script variable into a set of zero-based numbers, and converts that
 * set to and from the profile's flags. Update does nothing until BindVariables has run, and it
 * writes through the pointers kept there, so the bound strings must stay in place while the
 * collector is in use.
 */
#include "game/shell/PuzzlePieceCollector.h"

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "game/shell/ExtrasPuzzleCollectorState.h"
#include "scene/SceneVariableManager.h"

namespace TheGame {

namespace {

// The leading decimal digits of the text, 0 without any (wrapping as unsigned 32-bit).
uint32_t LeadingNumber(const std::string& text) {
    uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10u + static_cast<uint32_t>(c - '0');
    }
    return value;
}

}  // namespace

void PuzzlePieceCollector::BindVariables(SceneTools::SceneVariableManager& variables) {
    pieceCollected_ = &variables.GetOrCreateVariable("_extras_puzzle_piece_collected");
    achievement_ = &variables.GetOrCreateVariable("_achievment_07");
    achievementId_ = &variables.GetOrCreateVariable("_achievment_07_id");
}

void PuzzlePieceCollector::Update() {
    // BindVariables sets all three pointers together, so checking this one covers the other two.
    if (pieceCollected_ == nullptr || pieceCollected_->empty()) return;
    *achievement_ = "1";
    *achievementId_ = *pieceCollected_;
    // The text "7" gives piece 6. Text that is "0" or has no leading digit wraps to 4294967295,
    // which enters the set but is skipped by SaveState.
    const uint32_t piece = LeadingNumber(*pieceCollected_) - 1u;
    collected_.insert(piece);
    // Emptied only after the text has been copied and parsed; left filled, it would repeat the
    // pick-up on each update.
    pieceCollected_->clear();
    CorvaneEngine::LogMessage(u"Puzzle piece added " + CorvaneEngine::ToWideString(std::to_string(piece)));
}

void PuzzlePieceCollector::SaveState(ExtrasPuzzle::CollectorState& state) const {
    state.flags.assign(ExtrasPuzzle::kPieceCount, 0u);
    for (uint32_t i = 0; i < ExtrasPuzzle::kPieceCount; ++i) state.flags[i] = collected_.count(i) != 0 ? 1u : 0u;
}

void PuzzlePieceCollector::RestoreState(const ExtrasPuzzle::CollectorState& state) { collected_ = CollectedOf(state); }

std::set<uint32_t> PuzzlePieceCollector::CollectedOf(const ExtrasPuzzle::CollectorState& state) {
    std::set<uint32_t> collected;
    // This also keeps the indexing below within the vector.
    if (state.flags.size() != ExtrasPuzzle::kPieceCount) return collected;
    for (uint32_t i = 0; i < ExtrasPuzzle::kPieceCount; ++i) {
        if (state.flags[i] != 0) collected.insert(i);
    }
    return collected;
}

}  // namespace TheGame
