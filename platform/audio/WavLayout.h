#pragma once

#include "platform/audio/AudioByteSource.h"

#include <cstdint>

namespace Platform {

// Where a RIFF WAVE file keeps its format and its sample data. Only the layout is
// read here; whether the format can be played is for the reader that uses it.
struct WavLayout {
    uint16_t formatTag = 0;            // 1 PCM, 0xFFFE extensible, ...
    uint16_t subFormatTag = 0;         // for the extensible tag: the first two bytes of its sub-format
    bool subFormatIsStandard = false;  // the sub-format ends in the usual base identifier
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint64_t dataStart = 0;  // offset of the first sample byte
    uint32_t dataSize = 0;   // as the "data" chunk declares it
};

enum class WavLayoutError { None, NoRiffHeader, NoFormatChunk, NoDataChunk };

// RIFF pads a chunk of odd size with one byte. Some writers leave it out; a reader
// that must accept their files walks the chunks by their stored sizes only.
enum class WavChunkPadding { Padded, Exact };

// Reads the layout: "RIFF", a non-zero size, "WAVE"; the first "fmt " chunk of at
// least 16 bytes (searched from offset 12); the first "data" chunk (searched again
// from offset 12). A chunk whose skip would pass the end of the file ends a search.
WavLayoutError ReadWavLayout(AudioByteSource& source, WavChunkPadding padding, WavLayout& layout);

}  // namespace Platform
