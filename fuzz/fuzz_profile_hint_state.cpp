// Arbitrary bytes as "_hint_system_state.ffs": whatever the file holds, the quest states
// that result save and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "fuzz/FuzzGameState.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/hints/HintSystem.h"

namespace {

// Both graphs go into one map, so a single comparison covers them. The prefix keeps a quest "a" of
// the main graph apart from an alternative quest "a", which would otherwise overwrite its flag.
std::map<std::string, bool> DoneFlags(const Ostrel::HintSystem& hints) {
    std::map<std::string, bool> flags;
    for (const auto& [name, quest] : hints.GetMainQuestGraph().GetQuestsByName())
        flags["main " + name] = quest->IsDone();
    for (const auto& [name, quest] : hints.GetAlternativeQuestGraph().GetQuestsByName()) {
        flags["alternative " + name] = quest->IsDone();
    }
    return flags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzGameState world;
    Ostrel::ProfileGameState& state = world.State();
    world.WriteSideFile("_hint_system_state.ffs", data, size);
    state.LoadHintSystemState();
    const std::map<std::string, bool> loaded = DoneFlags(*state.GetHintSystem());
    state.SaveHintSystemState();
    // Called between save and load so that the second load starts from a new hint system; flags
    // still set in memory could otherwise hide a save that lost them.
    state.CreateHintSystem();
    state.LoadHintSystemState();
    if (DoneFlags(*state.GetHintSystem()) != loaded) std::abort();
    return 0;
}
