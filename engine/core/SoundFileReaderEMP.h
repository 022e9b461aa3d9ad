#pragma once

#include "engine/core/SoundFileReader.h"

namespace CorvaneEngine {

// The silent stand-in for a sound file that cannot be read: 8 bytes of 8-bit mono
// silence (value 128) at 22050 Hz. Opens no file.
class SoundFileReaderEMP final : public SoundFileReader {
public:
    static constexpr uint32_t kDataSize = 8;
    static constexpr uint8_t kSilence = 128;

    explicit SoundFileReaderEMP(std::string fileName);

    void Rewind() override { position_ = 0; }
    void Read(void* destination, uint32_t count, uint32_t& bytesRead, bool& end) override;

private:
    uint32_t position_ = 0;
};

}  // namespace CorvaneEngine
