// Arbitrary bytes as a camera animation state block: reading ends in a FileError or gives a
// state that, saved with its playback record, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "fuzz/FuzzFile.h"
#include "scene/SceneCameraAnimationState.h"

namespace {

using SceneTools::SceneCameraAnimationState;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    SceneCameraAnimationState state;
    try {
        CorvaneEngine::FileBinary file(folder.Write("camera.caf", data, size), false, 0);
        state.Load(file);
    } catch (const CorvaneEngine::FileError&) {
        return 0;
    }
    state.controlToSave = &state.playback;
    const std::u16string savedPath = folder.FreshPath("saved.caf");
    {
        CorvaneEngine::FileBinary file(savedPath, true, 0);
        state.Save(file);
        file.Flush();
    }
    SceneCameraAnimationState again;
    CorvaneEngine::FileBinary file(savedPath, false, 0);
    again.Load(file);
    if (again.command != state.command || again.modelName != state.modelName ||
        !SameBits(again.position, state.position) ||
        again.playback.currentAnimation != state.playback.currentAnimation ||
        !SameBits(again.playback.time, state.playback.time) || again.playback.loop != state.playback.loop) {
        std::abort();
    }
    return 0;
}
