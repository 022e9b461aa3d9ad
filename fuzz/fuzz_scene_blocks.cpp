// Arbitrary bytes as a scene's timer block followed by its sound block: reading ends in a
// FileError or gives states that save and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "fuzz/FuzzFile.h"
#include "scene/SceneSoundManagerState.h"
#include "scene/SceneTimerManagerState.h"

namespace {

using SceneTools::SceneSoundManagerState;
using SceneTools::SceneTimerManagerState;

// Arbitrary bytes can form a NaN, which is unequal to itself under ==, so a correct round trip
// would look like a failure. Comparing bytes also tells 0.0 from -0.0.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The list holds pointers, so the fields behind them are compared; two separately loaded states
// have different addresses even when their timers match.
bool SameTimers(const SceneTimerManagerState& a, const SceneTimerManagerState& b) {
    if (a.timers.size() != b.timers.size()) return false;
    for (size_t i = 0; i < a.timers.size(); ++i) {
        if (a.timers[i]->name != b.timers[i]->name || !SameBits(a.timers[i]->elapsed, b.timers[i]->elapsed) ||
            !SameBits(a.timers[i]->duration, b.timers[i]->duration)) {
            return false;
        }
    }
    return true;
}

bool SameSounds(const SceneSoundManagerState& a, const SceneSoundManagerState& b) {
    if (a.sounds.size() != b.sounds.size() || a.mutedGroups != b.mutedGroups) return false;
    for (size_t i = 0; i < a.sounds.size(); ++i) {
        if (a.sounds[i].name != b.sounds[i].name || a.sounds[i].group != b.sounds[i].group ||
            !SameBits(a.sounds[i].position, b.sounds[i].position)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    SceneTimerManagerState timers;
    SceneSoundManagerState sounds;
    try {
        CorvaneEngine::FileBinary file(folder.Write("blocks.bin", data, size), false, 0);
        // Both blocks are read through one file object, so the sounds begin where the timers
        // stopped. The saving and second loading below must keep this order.
        timers.Load(file);
        sounds.Load(file);
    } catch (const CorvaneEngine::FileError&) {
        // If the sound block fails after the timers have loaded, the timers are dropped too and
        // nothing is compared.
        return 0;
    }
    const std::u16string savedPath = folder.FreshPath("saved.bin");
    {
        CorvaneEngine::FileBinary file(savedPath, true, 0);
        timers.Save(file);
        sounds.Save(file);
        file.Flush();
    }
    SceneTimerManagerState timersAgain;
    SceneSoundManagerState soundsAgain;
    CorvaneEngine::FileBinary file(savedPath, false, 0);
    // Outside the try on purpose: a FileError here means that a state which loaded was saved in a
    // form that cannot be read, and it ends the run.
    timersAgain.Load(file);
    soundsAgain.Load(file);
    if (!SameTimers(timers, timersAgain) || !SameSounds(sounds, soundsAgain)) std::abort();
    return 0;
}
