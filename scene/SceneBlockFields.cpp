/*
 * Turns texts, counts, floats and flags into bytes of a saved block and back. The readers share
 * one path: they take the length or count, have RequireBytesLeft compare the bytes it implies with
 * the rest of the file, and only then make a buffer or return. Nothing is kept between calls, so
 * fields must be read in the order they were written.
 */
#include "scene/SceneBlockFields.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/BinaryFields.h"
#include "engine/core/FileError.h"

namespace SceneTools {

using CorvaneEngine::FileBinary;

void RequireBytesLeft(FileBinary& file, uint64_t bytes) {
    // The minimum keeps the unsigned subtraction from wrapping: size 100 and position 120 leave 0
    // bytes.
    const uint64_t left = uint64_t{file.GetSize()} - std::min(file.GetSize(), file.GetPosition());
    if (bytes > left) throw CorvaneEngine::FileError(u"Incorrect '" + file.GetName() + u"' file format");
}

uint32_t ReadRecordCount(FileBinary& file, uint32_t minimumRecordSize) {
    const uint32_t count = CorvaneEngine::ReadU32(file);
    // The product is taken in 64 bits; in 32 bits, 0x80000000 records of 8 bytes would wrap to 0
    // and pass the check.
    RequireBytesLeft(file, uint64_t{count} * minimumRecordSize);
    return count;
}

void WriteLongText(FileBinary& file, std::string_view text) {
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(text.size()));
    const char zero = 0;
    if (!text.empty()) file.Write(text.data(), 1, static_cast<uint32_t>(text.size()));
    file.Write(&zero, 1, 1);
}

std::string ReadLongText(FileBinary& file) {
    const uint32_t length = CorvaneEngine::ReadU32(file);
    RequireBytesLeft(file, uint64_t{length} + 1);
    std::vector<char> bytes(size_t{length} + 1);
    file.Read(bytes.data(), 1, length + 1);
    return std::string(bytes.data(), std::find(bytes.begin(), bytes.end(), '\0') - bytes.begin());
}

void WriteWideString(FileBinary& file, std::u16string_view text) {
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(text.size()));
    std::string bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (const char16_t unit : text) {
        // Low byte first on any machine: 0x0416 is written as 0x16, 0x04.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    bytes.append(2, '\0');
    file.Write(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
}

std::u16string ReadWideString(FileBinary& file) {
    const uint32_t length = CorvaneEngine::ReadU32(file);
    RequireBytesLeft(file, (uint64_t{length} + 1) * 2);
    std::vector<unsigned char> bytes((size_t{length} + 1) * 2);
    file.Read(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

void WriteF32(FileBinary& file, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    CorvaneEngine::WriteU32(file, bits);
}

void WriteFlag(FileBinary& file, bool flag) {
    const uint8_t byte = flag ? 1 : 0;
    file.Write(&byte, 1, 1);
}

}  // namespace SceneTools
