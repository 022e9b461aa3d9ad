#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Authoring {

// Appends little-endian fields to a byte string, as the engine's binary formats store them.
class ByteWriter {
public:
    void U8(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void U16(uint16_t value) { Little(value, 2); }
    void U32(uint32_t value) { Little(value, 4); }
    void F32(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    void Bytes(std::string_view bytes) { bytes_ += bytes; }
    // The engine's short string: a length byte (text length + 1), the text and a zero.
    void ShortString(std::string_view text);

    // Writes the byte count of everything appended (itself included) at the position.
    void PatchLength(size_t position);

    // The frame of the engine's binary files: their length (filled in by TakeFile), magic
    // and version come first.
    void BeginFile(std::string_view magic, uint32_t version) {
        U32(0);
        Bytes(magic);
        U32(version);
    }
    // The file's bytes, its length filled in.
    std::string TakeFile() {
        PatchLength(0);
        return Take();
    }

    size_t Size() const { return bytes_.size(); }
    const std::string& Result() const { return bytes_; }
    std::string Take() { return std::move(bytes_); }

private:
    void Little(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }

    std::string bytes_;
};

}  // namespace Authoring
