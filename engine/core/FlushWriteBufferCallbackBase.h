#pragma once

#include <cstdint>

namespace CorvaneEngine {

// Sees every byte a binary file with a write buffer writes, in file order: buffered
// bytes just before they are written, writes that go around the buffer just after.
// The file calls it only while it is enabled.
class FlushWriteBufferCallbackBase {
public:
    virtual ~FlushWriteBufferCallbackBase() = default;
    virtual void OnFlush(const unsigned char* bytes, uint32_t count) = 0;

    bool enabled = false;
};

}  // namespace CorvaneEngine
