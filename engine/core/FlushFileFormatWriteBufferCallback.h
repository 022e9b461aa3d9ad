#pragma once

#include <cstdint>

#include "engine/core/FlushWriteBufferCallbackBase.h"

namespace CorvaneEngine {

// Gathers the three byte sums of a container file's body as its bytes go by: all bytes,
// the bytes at odd file offsets and those at even offsets, each a wrapping u32. The
// first bytes of a file, its header, are skipped.
class FlushFileFormatWriteBufferCallback : public FlushWriteBufferCallbackBase {
public:
    // The header of a container with sums, which the sums leave out.
    static constexpr uint32_t kHeaderSize = 25;

    // Starts over at the first byte of a file.
    void Reset();
    void OnFlush(const unsigned char* bytes, uint32_t count) override;

    uint32_t GetSum() const { return sum_; }
    uint32_t GetOddSum() const { return oddSum_; }
    uint32_t GetEvenSum() const { return evenSum_; }

private:
    bool firstFlush_ = true;
    uint32_t bytesSeen_ = 0;
    uint32_t sum_ = 0;
    uint32_t evenSum_ = 0;
    uint32_t oddSum_ = 0;
};

}  // namespace CorvaneEngine
