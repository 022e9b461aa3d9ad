// Arbitrary bytes as "_inventory.ffs": a damaged file gives a fresh inventory, a readable
// one saves and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzGameState.h"

namespace {

// Entries are compared by position, so the same entries in another order count as different. The
// size check comes first because the loop indexes both lists with one counter.
bool SameInventory(const Ostrel::ProfileInventoryState& a, const Ostrel::ProfileInventoryState& b) {
    if (a.barValue != b.barValue || a.barFlag != b.barFlag || a.entries.size() != b.entries.size()) return false;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        if (a.entries[i].name != b.entries[i].name || a.entries[i].parts != b.entries[i].parts ||
            a.entries[i].collected != b.entries[i].collected) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzGameState world;
    Ostrel::ProfileGameState& state = world.State();
    world.WriteSideFile("_inventory.ffs", data, size);
    state.LoadInventory();
    // This must be a copy: GetInventory gives access to the live inventory, which is emptied below
    // before the second load.
    const Ostrel::ProfileInventoryState loaded = state.GetInventory();
    state.SaveInventory();
    // Emptied so that entries left in memory cannot stand in for ones the file failed to keep.
    state.GetInventory() = {};
    state.LoadInventory();
    if (!SameInventory(state.GetInventory(), loaded)) std::abort();
    return 0;
}
