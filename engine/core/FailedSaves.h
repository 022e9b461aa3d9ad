#pragma once

#include <string_view>

namespace CorvaneEngine {

// The saves of the player's data (profiles, places, the settings) that failed in this run.
// Each file that could not be saved is logged as an error and said on standard error, once,
// with why; the file on disk stays as it was. The game tells the player once, and the run
// ends with exit code 1. Game thread only.
class FailedSaves {
public:
    // `path`: the engine path of the file that was not saved; `reason`: the engine's words
    // for the failure; `systemError`: the errno value behind it, 0 when none is known.
    static void Report(std::u16string_view path, std::u16string_view reason, int systemError);
    static bool Any();
    // True once after the run's first failure, for the game to tell the player.
    static bool TakeUntold();
    // Forgets every failure: a new run starts.
    static void Clear();
};

}  // namespace CorvaneEngine
