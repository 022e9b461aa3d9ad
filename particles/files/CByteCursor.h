#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace CBitmapIO {

class CFile;

// Bounded reading over the bytes of a picture file: every read that would pass the end
// fails (returns false) and leaves the cursor at the end.
class CByteCursor {
public:
    // The rest of the stream from its position (empty when it cannot be read).
    static std::vector<uint8_t> ReadRest(CFile& file);

    explicit CByteCursor(const std::vector<uint8_t>& bytes) : data_(bytes.data()), size_(bytes.size()) {}
    CByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Remaining() const { return size_ - position_; }
    const uint8_t* Here() const { return data_ + position_; }

    bool Skip(uint64_t count) {
        if (count > Remaining()) {
            position_ = size_;
            return false;
        }
        position_ += static_cast<size_t>(count);
        return true;
    }
    bool Bytes(void* out, size_t count) {
        if (count == 0) return true;
        if (count > Remaining()) {
            position_ = size_;
            return false;
        }
        std::memcpy(out, data_ + position_, count);
        position_ += count;
        return true;
    }
    bool U8(uint32_t& value) { return Unsigned(value, 1, false); }
    bool U16LE(uint32_t& value) { return Unsigned(value, 2, false); }
    bool U32LE(uint32_t& value) { return Unsigned(value, 4, false); }
    bool U16BE(uint32_t& value) { return Unsigned(value, 2, true); }
    bool U32BE(uint32_t& value) { return Unsigned(value, 4, true); }

private:
    bool Unsigned(uint32_t& value, size_t width, bool bigEndian) {
        uint8_t bytes[4] = {};
        if (!Bytes(bytes, width)) return false;
        value = 0;
        for (size_t i = 0; i < width; ++i) {
            const uint32_t byte = bytes[bigEndian ? i : width - 1 - i];
            value = (value << 8) | byte;
        }
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace CBitmapIO
