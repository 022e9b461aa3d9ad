// Synthesises a sound from its description:
//   corvane-sound DESCRIPTION.xml OUTPUT.ogg|OUTPUT.wav
// ".ogg" is encoded as Ogg Vorbis, ".wav" written as 16-bit PCM. The description's
// elements are those of Authoring::SoundSynth.
#include "authoring/DescriptionProgram.h"
#include "authoring/SoundSynth.h"

int main(int argc, char** argv) {
    return Authoring::RunDescriptionProgram(argc, argv, "corvane-sound", "OUTPUT.ogg|OUTPUT.wav",
                                            &Authoring::SoundSynth::WriteFile);
}
