// Arbitrary bytes as "data\audio\audio.xml": the sound library loads the sounds it names
// (a sound file is opened only when played) or ends the game with a fatal error, and a
// "count" cannot make more than the most copies of a sound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/core/FatalError.h"
#include "engine/core/SoundStartup.h"
#include "fuzz/FuzzFile.h"
#include "tools/SoundLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzFolder folder;
    static const bool sound = [] {
        std::filesystem::create_directories(folder.Native() + "/data/audio");
        return CorvaneEngine::CreateSoundSystems(Platform::AudioOutput::OnDemand);
    }();
    if (!sound) std::abort();
    folder.Write("data/audio/audio.xml", data, size);
    GameTools::SoundLibrary library(0.8f, 0.6f, 0.5f, 0.4f);
    try {
        library.Load();
    } catch (const CorvaneEngine::FatalError&) {
        return 0;
    }
    // Every sound's element spells out "file_name": nine bytes of the input at least.
    if (library.GetEntryCount() > GameTools::SoundLibrary::kMaximumCopies * (size / 9)) std::abort();
    for (size_t i = 0; i < library.GetEntryCount(); ++i) {
        const GameTools::SoundLibrary::Entry& entry = library.GetEntry(i);
        if (entry.sound == nullptr || entry.group < 0 || static_cast<size_t>(entry.group) >= library.GetGroupCount()) {
            std::abort();
        }
    }
    library.Update();
    if (library.GetEntryCount() > 0) library.PlaySound(library.GetEntry(0).name, true, 0.5f);
    library.Update();
    return 0;
}
