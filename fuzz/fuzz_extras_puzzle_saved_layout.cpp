// Arbitrary bytes as the profile's saved jigsaw layout, checked against a board of 35
// pieces and 5 slots as the puzzle does before using it: whatever was read, every queue
// entry names a piece once, next lies within the queue, placed pieces were handed out and
// appear once, and every panel entry is a handed-out, unplaced queue position within the
// slots, so the panel's pieces can be looked up. A checked layout passes the check again
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "fuzz/FuzzFile.h"
#include "game/shell/ExtrasPuzzleState.h"
#include "game/shell/PiecesLayout.h"

namespace {

constexpr uint32_t kPieces = 35;
constexpr uint32_t kSlots = 5;

void CheckLayout(const TheGame::PiecesLayout& layout) {
    std::set<uint32_t> queued;
    for (const uint32_t piece : layout.queue) {
        if (piece >= kPieces || !queued.insert(piece).second) std::abort();
    }
    if (layout.next > layout.queue.size()) std::abort();
    const std::set<uint32_t> handedOut(layout.queue.begin(), layout.queue.begin() + layout.next);
    std::set<uint32_t> placed;
    for (const uint32_t piece : layout.placed) {
        if (handedOut.count(piece) == 0 || !placed.insert(piece).second) std::abort();
    }
    if (layout.panelEntries.size() > kSlots) std::abort();
    std::set<uint32_t> entries;
    for (const uint32_t entry : layout.panelEntries) {
        if (entry >= layout.next || !entries.insert(entry).second) std::abort();
        if (placed.count(layout.queue[entry]) != 0) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    TheGame::ExtrasPuzzle::State state;
    try {
        CorvaneEngine::FileBinary file(folder.Write("layout.bin", data, size), false, 0);
        state.Load(file);
    } catch (const CorvaneEngine::FileError&) {
        return 0;
    }
    TheGame::PiecesLayout layout{state.queue, state.panelEntries, state.placed, state.next};
    layout.Sanitize(kPieces, kSlots);
    CheckLayout(layout);
    const TheGame::PiecesLayout checked = layout;
    if (layout.Sanitize(kPieces, kSlots) != 0) std::abort();
    if (layout.queue != checked.queue || layout.panelEntries != checked.panelEntries ||
        layout.placed != checked.placed || layout.next != checked.next) {
        std::abort();
    }
    return 0;
}
