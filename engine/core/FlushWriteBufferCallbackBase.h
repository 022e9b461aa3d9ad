#pragma once

#include <cstdint>

namespace CorvaneEngine {

// Sees every byte of a binary file's write buffer just before it is written; the file
// calls it only while it is enabled.
class FlushWriteBufferCallbackBase {
public:
    virtual ~FlushWriteBufferCallbackBase() = default;
    virtual void OnFlush(const unsigned char* bytes, uint32_t count) = 0;

    bool enabled = false;
};

}  // namespace CorvaneEngine
