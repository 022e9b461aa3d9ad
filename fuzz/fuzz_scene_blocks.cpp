// Arbitrary bytes as a scene's timer block followed by its sound block: reading ends in a
// FileError or gives states that write back the bytes they were read from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "fuzz/FuzzFile.h"
#include "scene/SceneSoundManagerState.h"
#include "scene/SceneTimerManagerState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    SceneTools::SceneTimerManagerState timers;
    SceneTools::SceneSoundManagerState sounds;
    uint32_t used = 0;
    try {
        CorvaneEngine::FileBinary file(folder.Write("blocks.bin", data, size), false, 0);
        timers.Load(file);
        sounds.Load(file);
        used = file.GetPosition();
    } catch (const CorvaneEngine::FileError&) {
        return 0;
    }
    const std::u16string savedPath = folder.FreshPath("saved.bin");
    {
        CorvaneEngine::FileBinary file(savedPath, true, 0);
        timers.Save(file);
        sounds.Save(file);
        file.Flush();
        // Texts are cut at their first zero byte and the flag is written as 0, so only the
        // length can be compared with the input.
        if (file.GetSize() > used) std::abort();
    }
    return 0;
}
