// Synthesises a sound from its description:
//   corvane-sound DESCRIPTION.xml OUTPUT.ogg|OUTPUT.wav
// ".ogg" is encoded as Ogg Vorbis, ".wav" written as 16-bit PCM. The description's
// elements are those of Authoring::SoundSynth.
#include <cstdio>
#include <exception>

#include "authoring/SoundSynth.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvane-sound DESCRIPTION.xml OUTPUT.ogg|OUTPUT.wav\n");
        return 2;
    }
    try {
        Authoring::SoundSynth::WriteFile(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvane-sound: %s\n", error.what());
        return 1;
    }
    return 0;
}
