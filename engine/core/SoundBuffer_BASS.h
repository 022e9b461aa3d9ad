#pragma once

#include "engine/core/SoundBuffer.h"

namespace CorvaneEngine {

// The back end's sound buffer. The audio layer decodes and mixes by itself, so the buffer
// has no device side: blocks are never taken and the device position is 0.
class SoundBuffer_BASS final : public SoundBuffer {
public:
    using SoundBuffer::SoundBuffer;

    void PrepareDevice() override {}
    void ReleaseDevice() override {}
    bool UploadBlock(const uint8_t*, uint32_t) override { return false; }
    void QueueBlock() override {}
    uint32_t TakeFinishedBlocks() override { return 0; }
    float GetDevicePlayPosition() override { return 0.0f; }
};

}  // namespace CorvaneEngine
