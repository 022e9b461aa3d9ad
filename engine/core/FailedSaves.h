#pragma once

#include <string_view>

namespace CorvaneEngine {

// The saves of the player's data (profiles, places, the settings) whose last try in this run
// failed. Each file that could not be saved is logged as an error and said on standard error,
// once while it keeps failing, with why; the file on disk stays as it was. A file saved after
// all no longer counts, which is said too. The game tells the player once, and the run ends
// with exit code 1 while a failure stands. Game thread only.
class FailedSaves {
public:
    // `path`: the engine path of the file that was not saved; `reason`: the engine's words
    // for the failure; `systemError`: the errno of the system call that failed, 0 when the
    // failure is the engine's own.
    static void Report(std::u16string_view path, std::u16string_view reason, int systemError);
    // The file at `path` took its place: a failure of it no longer stands.
    static void Saved(std::u16string_view path);
    static bool Any();
    // True once after a failure that came while none stood, for the game to tell the player;
    // false again once every failure is saved after all.
    static bool TakeUntold();
    // Forgets every failure: a new run starts.
    static void Clear();
};

}  // namespace CorvaneEngine
