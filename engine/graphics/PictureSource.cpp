/*
 * Builds the exact reads and skips of the codecs on top of the virtual ReadSome and Seek, and
 * implements those two for a block in memory. Numbers are put together from single bytes, lowest
 * first, so the result does not depend on the machine's byte order.
 */
#include "engine/graphics/PictureSource.h"

#include <algorithm>
#include <cstring>

#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"

namespace CorvaneEngine {

void PictureSource::Read(void* destination, size_t elementSize, size_t count) {
    if (elementSize == 0 || count == 0) return;
    const size_t total = elementSize * count;
    // Dividing back reveals a product that wrapped around in size_t, and nothing is read in that
    // case.
    if (total / elementSize != count || ReadSome(destination, total) < total) {
        throw ShortReadError(count);
    }
}

FileError PictureSource::ShortReadError(uint64_t count) const {
    return FileError(u"Failed to read " + ToWideString(std::to_string(count)) + u" bytes from '" + Name() + u"' file");
}

uint8_t PictureSource::ReadU8() {
    uint8_t value = 0;
    Read(&value, 1, 1);
    return value;
}

uint16_t PictureSource::ReadU16() {
    uint8_t bytes[2];
    Read(bytes, 2, 1);
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t PictureSource::ReadU32() {
    uint8_t bytes[4];
    Read(bytes, 4, 1);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void PictureSource::Skip(size_t count) {
    if (count > Remaining()) {
        // A failed skip leaves the position at the end, not where it started.
        Seek(Size());
        throw ShortReadError(count);
    }
    Seek(Position() + count);
}

size_t MemoryPictureSource::ReadSome(void* destination, size_t count) {
    // Seek and this method keep position_ at or below size_, so the subtraction cannot wrap.
    const size_t available = std::min(count, size_ - position_);
    if (available > 0) std::memcpy(destination, data_ + position_, available);
    position_ += available;
    return available;
}

bool MemoryPictureSource::Seek(size_t position) {
    position_ = std::min(position, size_);
    return position <= size_;
}

}  // namespace CorvaneEngine
