#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform {

// Random access to the bytes of a sound file, for the decoders.
class AudioByteSource {
public:
    virtual ~AudioByteSource() = default;
    // Reads up to count bytes at the current position and moves past them.
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Moves to offset from the start; false (position unchanged) beyond the end or on failure.
    virtual bool Seek(uint64_t offset) = 0;
    virtual uint64_t Tell() const = 0;
    virtual uint64_t Length() const = 0;

    // Reads exactly count bytes; false when fewer were there.
    bool ReadExactly(void* buffer, size_t count) { return Read(buffer, count) == count; }
};

}  // namespace Platform
