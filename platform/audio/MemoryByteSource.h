#pragma once

#include "platform/audio/AudioByteSource.h"

#include <span>

namespace Platform {

// A sound file held in memory (not copied; the bytes must outlive the source).
class MemoryByteSource final : public AudioByteSource {
public:
    explicit MemoryByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t Read(void* buffer, size_t count) override;
    bool Seek(uint64_t offset) override;
    uint64_t Tell() const override { return position_; }
    uint64_t Length() const override { return bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

}  // namespace Platform
