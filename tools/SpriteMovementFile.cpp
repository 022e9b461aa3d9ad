/*
 * Loads a sprite's movement tracks, checking the file step by step. Read tests the length, magic,
 * stored size and version, then passes the same open file to ReadPointTrack twice, so the read
 * position runs on from the header through the positions to the sizes. A file for two frames, for
 * example, has 13 + 20 + 20 = 53 bytes.
 */
#include "tools/SpriteMovementFile.h"

#include <memory>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"

namespace GameTools {
namespace {

using CorvaneEngine::FileError;

constexpr uint32_t kPointBytes = 8;

std::u16string FormatError(std::u16string_view path) {
    return u"Incorrect '" + std::u16string(path) + u"' file format";
}

uint32_t ReadU32(CorvaneEngine::FileBinary& file) {
    uint32_t value = 0;
    file.Read(&value, 4, 1);
    return value;
}

}  // namespace

void SpriteMovementFile::ReadPointTrack(CorvaneEngine::FileBinary& file, std::vector<CorvaneEngine::Vector2>& list,
                                        std::u16string_view path) {
    const uint32_t count = ReadU32(file);
    if (count == 0) return;
    const uint32_t size = file.GetSize();
    const uint32_t position = file.GetPosition();
    // Held at 0 so that a position past the end cannot wrap to a huge unsigned value.
    const uint32_t left = size > position ? size - position : 0;
    // Dividing the room avoids overflow: a count of 0x20000000 times 8 would wrap to 0 in 32 bits
    // and pass.
    if (count > left / kPointBytes) throw FileError(FormatError(path));
    list.resize(count);
    for (CorvaneEngine::Vector2& point : list) {
        file.Read(&point.x, 4, 1);
        file.Read(&point.y, 4, 1);
    }
}

void SpriteMovementFile::Read(const std::string& path, uint32_t frameCount) {
    const std::u16string widePath = CorvaneEngine::ToWideString(path);
    std::unique_ptr<CorvaneEngine::FileBinary> file =
        CorvaneEngine::FileManager::Instance()->OpenRead(path, kReadBuffer);
    if (file->GetSize() < kHeaderSize) throw FileError(FormatError(widePath));
    const uint32_t storedSize = ReadU32(*file);
    char magic[5] = {};
    for (char& letter : magic) file->Read(&letter, 1, 1);
    const uint32_t version = ReadU32(*file);
    // The length 5 is given because kMagic also holds a terminating zero, while the five letters
    // read here have none.
    if (std::string_view(magic, 5) != std::string_view(kMagic, 5) || storedSize != file->GetSize()) {
        throw FileError(FormatError(widePath));
    }
    if (version != kVersion) {
        throw FileError(u"Incorrect '" + widePath + u"' format version, current is " +
                        CorvaneEngine::UIntToWString(kVersion));
    }
    ReadPointTrack(*file, positions, widePath);
    ReadPointTrack(*file, sizes, widePath);
    if (positions.size() != frameCount || sizes.size() != positions.size()) {
        throw FileError(u"Incorrect '" + widePath + u"' file. (incorrect frames count)");
    }
}

}  // namespace GameTools
