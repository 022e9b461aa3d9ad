/*
 * Implements a stream over one block of memory, with position_ kept between 0 and length_, and
 * length_ within capacity_. Read and Write clamp or refuse by these bounds, and Write calls Grow
 * when an owned block is too small.
 */
#include "particles/files/CMemoryFile.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace Engine {

CMemoryFile::CMemoryFile(const void* data, int length)
    : data_(static_cast<unsigned char*>(const_cast<void*>(data))),
      length_(length < 0 ? 0 : length),
      capacity_(length_),
      owned_(false) {}

CMemoryFile::~CMemoryFile() {
    if (owned_) std::free(data_);
}

int CMemoryFile::Read(void* buffer, int count) {
    if (count <= 0 || position_ >= length_) return 0;
    if (count > length_ - position_) count = length_ - position_;
    std::memcpy(buffer, data_ + position_, static_cast<size_t>(count));
    position_ += count;
    return count;
}

bool CMemoryFile::Grow(int needed) {
    if (!owned_) return false;
    int capacity = capacity_ == 0 ? 128 : capacity_;
    // Needing 300 bytes from an empty buffer goes 128, 256, 512. The test before doubling keeps
    // the int from overflowing.
    while (capacity < needed) {
        if (capacity > INT_MAX / 2) return false;
        capacity *= 2;
    }
    auto* grown = static_cast<unsigned char*>(std::realloc(data_, static_cast<size_t>(capacity)));
    // A failed realloc leaves the old block valid, so data_ is replaced only on success.
    if (grown == nullptr) return false;
    data_ = grown;
    capacity_ = capacity;
    return true;
}

int CMemoryFile::Write(const void* buffer, int count) {
    if (count <= 0 || count > INT_MAX - position_) return 0;
    const int end = position_ + count;
    if (end > capacity_ && !Grow(end)) return 0;
    std::memcpy(data_ + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    if (end > length_) length_ = end;
    return count;
}

int CMemoryFile::Seek(int offset, int origin) {
    const long long base = origin == 1 ? position_ : origin == 2 ? length_ : 0;
    const long long target = base + offset;
    // The end itself is allowed, past it is not, so writes cannot leave a gap.
    if (target < 0 || target > length_) return -1;
    position_ = static_cast<int>(target);
    return 0;
}

}  // namespace Engine
