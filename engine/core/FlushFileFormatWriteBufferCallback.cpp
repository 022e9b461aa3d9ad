#include "engine/core/FlushFileFormatWriteBufferCallback.h"

#include <algorithm>

namespace CorvaneEngine {

void FlushFileFormatWriteBufferCallback::Reset() {
    firstFlush_ = true;
    bytesSeen_ = 0;
    sum_ = 0;
    evenSum_ = 0;
    oddSum_ = 0;
}

void FlushFileFormatWriteBufferCallback::OnFlush(const unsigned char* bytes, uint32_t count) {
    // The header reaches the buffer first and whole, so the first flush starts with it.
    const uint32_t start = firstFlush_ ? std::min(kHeaderSize, count) : 0;
    for (uint32_t i = start; i < count; ++i) {
        const uint32_t byte = bytes[i];
        sum_ += byte;
        if (((bytesSeen_ + i) & 1) != 0) {
            oddSum_ += byte;
        } else {
            evenSum_ += byte;
        }
    }
    bytesSeen_ += count;
    firstFlush_ = false;
}

}  // namespace CorvaneEngine
