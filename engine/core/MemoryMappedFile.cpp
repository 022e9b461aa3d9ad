/*
 * Serves file reads by copying out of memory that the host file's mapping already holds, with a
 * base pointer and a moving position in place of a file handle.
 */
#include "engine/core/MemoryMappedFile.h"

#include <cstring>

#include "engine/core/Error.h"

namespace CorvaneEngine {

MemoryMappedFile::MemoryMappedFile(uint32_t offset, const Platform::MappedView& host, uint32_t length) {
    // The sum is taken in 64 bits: offset 4294967295 with length 1 would wrap to 0 in 32 bits and
    // pass the check.
    if (!host.IsMapped() || uint64_t{offset} + length > host.Size()) throw Error(u"Mmap failed!");
    data_ = host.Data() + offset;
    size_ = length;
}

void MemoryMappedFile::Read(void* buffer, uint32_t count, uint32_t* countRead) {
    // Written so that no sum can wrap: position + count may pass 4 GB.
    if (position_ > size_ || count > size_ - position_) {
        throw Error(u"Trying to read over memmaped region!");
    }
    // A failed read throws before this point, so it leaves the position and countRead as they
    // were.
    std::memcpy(buffer, data_ + position_, count);
    position_ += count;
    if (countRead != nullptr) *countRead = count;
}

void MemoryMappedFile::Write(const void*, uint32_t, uint32_t*) { throw Error(u"Cant write to memmaped file!"); }

uint32_t MemoryMappedFile::Seek(int origin, int32_t offset) {
    switch (origin) {
        case kBegin:
            position_ = static_cast<uint32_t>(offset);
            break;
        case kEnd:
            if (offset <= 0) position_ = size_ + static_cast<uint32_t>(offset);
            break;
        case kCurrent:
            position_ += static_cast<uint32_t>(offset);
            break;
        default:
            break;
    }
    return static_cast<uint32_t>(offset);
}

}  // namespace CorvaneEngine
