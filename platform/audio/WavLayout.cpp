/*
 * Finds the format and the sample data of a RIFF WAVE file by walking its chunks. ReadWavLayout
 * checks the 12-byte header, then runs two separate searches, each with its own ChunkWalker
 * starting at the first chunk. The walker seeks before each header, so a search may read a chunk's
 * body without upsetting the walk. The source is left wherever the last read ended.
 */
#include "platform/audio/WavLayout.h"

#include <cstring>

namespace Platform {
namespace {

constexpr uint64_t kFirstChunk = 12;
constexpr uint32_t kFormatSize = 16;
constexpr uint32_t kExtensibleFormatSize = 40;
// The fixed tail of the standard sub-format identifiers (bytes 2 to 15).
constexpr uint8_t kStandardSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would not fit
    // after a shift by 24.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

struct ChunkHeader {
    char id[4];
    uint32_t size;
    uint64_t bodyStart;
};

// Walks the chunks after the WAVE header, one at a time.
class ChunkWalker {
public:
    ChunkWalker(AudioByteSource& source, WavChunkPadding padding)
        : source_(source), padding_(padding), next_(kFirstChunk) {}

    bool Next(ChunkHeader& chunk) {
        uint8_t header[8];
        if (!source_.Seek(next_) || !source_.ReadExactly(header, sizeof header)) return false;
        std::memcpy(chunk.id, header, 4);
        chunk.size = U32(header + 4);
        chunk.bodyStart = next_ + 8;
        uint64_t skip = chunk.size;
        // A chunk at offset 12 with size 19 has its body at 20; the next header is at 40 when
        // padded and at 39 when exact. The sum is 64-bit, so a huge stored size cannot wrap back
        // to an earlier chunk.
        if (padding_ == WavChunkPadding::Padded) skip += chunk.size & 1u;
        next_ = chunk.bodyStart + skip;
        return true;
    }

    // Whether the chunk just read lies wholly inside the file.
    bool Fits(const ChunkHeader& chunk) const { return chunk.bodyStart + chunk.size <= source_.Length(); }

private:
    AudioByteSource& source_;
    WavChunkPadding padding_;
    uint64_t next_;
};

bool IsId(const ChunkHeader& chunk, const char* id) { return std::memcmp(chunk.id, id, 4) == 0; }

bool ReadRiffHeader(AudioByteSource& source) {
    uint8_t header[12];
    if (!source.Seek(0) || !source.ReadExactly(header, sizeof header)) return false;
    // The RIFF size only has to be non-zero; it is not compared with the file's length.
    return std::memcmp(header, "RIFF", 4) == 0 && U32(header + 4) != 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
}

bool ReadFormat(AudioByteSource& source, const ChunkHeader& chunk, WavLayout& layout) {
    uint8_t body[kExtensibleFormatSize];
    // Sizes from 16 to 39 are read as the plain 16 bytes. The sub-format fields then keep their
    // defaults, even under an extensible tag.
    uint32_t wanted = chunk.size >= kExtensibleFormatSize ? kExtensibleFormatSize : kFormatSize;
    if (!source.Seek(chunk.bodyStart) || !source.ReadExactly(body, wanted)) return false;
    layout.formatTag = U16(body);
    layout.channels = U16(body + 2);
    layout.sampleRate = U32(body + 4);
    layout.blockAlign = U16(body + 12);
    layout.bitsPerSample = U16(body + 14);
    if (wanted == kExtensibleFormatSize) {
        layout.subFormatTag = U16(body + 24);
        // The sub-format fills bytes 24 to 39: two for the tag, then the 14 of the tail.
        layout.subFormatIsStandard = std::memcmp(body + 26, kStandardSubFormatTail, sizeof kStandardSubFormatTail) == 0;
    }
    return true;
}

bool FindFormat(AudioByteSource& source, WavChunkPadding padding, WavLayout& layout) {
    ChunkWalker walker(source, padding);
    ChunkHeader chunk;
    while (walker.Next(chunk)) {
        if (!walker.Fits(chunk)) return false;
        // A "fmt " chunk under 16 bytes is passed over and the search goes on.
        if (IsId(chunk, "fmt ") && chunk.size >= kFormatSize) return ReadFormat(source, chunk, layout);
    }
    return false;
}

bool FindData(AudioByteSource& source, WavChunkPadding padding, WavLayout& layout) {
    // Starting over from the first chunk also finds a data chunk that stands before the format
    // chunk.
    ChunkWalker walker(source, padding);
    ChunkHeader chunk;
    while (walker.Next(chunk)) {
        if (IsId(chunk, "data")) {
            // A data chunk cut short by the end of the file is still data; the
            // reader plays what is there.
            layout.dataStart = chunk.bodyStart;
            layout.dataSize = chunk.size;
            return true;
        }
        // Tested after the "data" check, so only other chunks end the search by being cut short.
        if (!walker.Fits(chunk)) return false;
    }
    return false;
}

}  // namespace

WavLayoutError ReadWavLayout(AudioByteSource& source, WavChunkPadding padding, WavLayout& layout) {
    // Clears what an earlier call left. After NoDataChunk the format fields are already filled in.
    layout = WavLayout{};
    if (!ReadRiffHeader(source)) return WavLayoutError::NoRiffHeader;
    if (!FindFormat(source, padding, layout)) return WavLayoutError::NoFormatChunk;
    if (!FindData(source, padding, layout)) return WavLayoutError::NoDataChunk;
    return WavLayoutError::None;
}

}  // namespace Platform
