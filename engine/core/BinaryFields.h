#pragma once

#include <cstdint>
#include <cstring>

#include "engine/core/FileBinary.h"

// Fixed-size little-endian fields of the binary formats, read and written byte by byte.
namespace CorvaneEngine {

inline void WriteU32(FileBinary& file, uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    file.Write(bytes, 1, 4);
}

// Throws FileError when fewer than four bytes are left.
inline uint32_t ReadU32(FileBinary& file) {
    unsigned char bytes[4] = {};
    file.Read(bytes, 1, 4);
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// Throws FileError when fewer than four bytes are left.
inline float ReadF32(FileBinary& file) {
    const uint32_t bits = ReadU32(file);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace CorvaneEngine
