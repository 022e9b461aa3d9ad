// Arbitrary bytes as a mini game's base_info.mgs: a file shorter than seven bytes leaves
// the state as it was; a longer one sets the flags from its first three bytes and the play
// time from the next four, and the state saves and loads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/NativePath.h"
#include "fuzz/FuzzFile.h"
#include "quest/minigames/MiniGameStateBase.h"

namespace {

bool Same(const Ostrel::MiniGameStateBase& a, const Ostrel::MiniGameStateBase& b) {
    return a.completed == b.completed && a.skipOffered == b.skipOffered && a.skipped == b.skipped &&
           std::memcmp(&a.playTime, &b.playTime, sizeof a.playTime) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    static const std::u16string gameFolder = [] {
        std::filesystem::create_directories(folder.Native() + "/game");
        return CorvaneEngine::FromNativePath(folder.Native() + "/game");
    }();
    static const std::u16string savedFolder = CorvaneEngine::FromNativePath(folder.Native() + "/saved");
    folder.Write("game/base_info.mgs", data, size);
    Ostrel::MiniGameStateBase state;
    state.skipOffered = 0;
    state.playTime = -2.0f;
    const Ostrel::MiniGameStateBase before = state;
    state.Load(gameFolder);
    if (size < Ostrel::MiniGameStateBase::kFileSize) {
        if (!Same(state, before)) std::abort();
        return 0;
    }
    if (state.completed != (data[0] != 0) || state.skipOffered != (data[1] != 0) || state.skipped != (data[2] != 0)) {
        std::abort();
    }
    if (std::memcmp(&state.playTime, data + 3, sizeof state.playTime) != 0) std::abort();

    state.Save(savedFolder);
    Ostrel::MiniGameStateBase again;
    again.Load(savedFolder);
    if (!Same(again, state)) std::abort();
    return 0;
}
