/*
 * A cursor over a byte span: it starts at 0 and neither Read nor Seek moves it past the end, so
 * the subtraction in Read cannot wrap.
 */
#include "platform/audio/MemoryByteSource.h"

#include <algorithm>
#include <cstring>

namespace Platform {

size_t MemoryByteSource::Read(void* buffer, size_t count) {
    size_t n = std::min(count, bytes_.size() - position_);
    if (n > 0) {
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
    }
    return n;
}

bool MemoryByteSource::Seek(uint64_t offset) {
    if (offset > bytes_.size()) return false;
    position_ = static_cast<size_t>(offset);
    return true;
}

}  // namespace Platform
