#pragma once

#include <filesystem>

#include "authoring/PcmBuffer.h"

namespace pugi {
class xml_node;
}

namespace Authoring {

// Synthesises a sound from its description, an XML element such as
//   <sound rate="44100" channels="2" length="12" volume="0.9" quality="0.3"> parts... </sound>
// whose children are mixed together:
//   <voice instrument="pad|pluck|bell|bass|sine" tempo="84" start="0" volume="0.3" pan="0">
//       C3+E3+G3/4 -/1 A3/0.5 ...</voice>      notes ("C#4", "Bb2", chords joined by '+',
//                                               "-" for a rest) each lasting the beats after '/'
//   <tone start length frequency to="end frequency" shape="sine|triangle|square" volume
//         attack release pan/>
//   <noise start length volume low high attack release pan/>   (band-limited noise)
//   <reverb mix="0.2" size="0.7"/>            (applied to the whole mix, last)
// Times are seconds. The sound lasts `length` seconds, or to the end of its last part.
// Bad descriptions are errors (std::runtime_error naming the element).
class SoundSynth {
public:
    static PcmBuffer Synthesise(const pugi::xml_node& sound);
    // The description's Ogg Vorbis quality (attribute "quality", 0.3 by default).
    static float Quality(const pugi::xml_node& sound);

    // Synthesises the description file and writes it by the output's extension: ".ogg"
    // encodes Ogg Vorbis, ".wav" writes 16-bit PCM.
    static void WriteFile(const std::filesystem::path& description, const std::filesystem::path& output);
};

}  // namespace Authoring
