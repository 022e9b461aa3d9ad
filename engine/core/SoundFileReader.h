#pragma once

#include <cstdint>
#include <string>

namespace CorvaneEngine {

// Reads a sound file's PCM data in pieces, from its start to its end, for a sound buffer.
class SoundFileReader {
public:
    explicit SoundFileReader(std::string fileName) : fileName_(std::move(fileName)) {}
    virtual ~SoundFileReader() = default;
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    // Back to the first byte of the data.
    virtual void Reset() { Rewind(); }
    virtual void Rewind() = 0;
    // Copies up to count bytes of data; count 0 gives nothing and the end. `end` tells
    // that nothing remains after these bytes.
    virtual void Read(void* destination, uint32_t count, uint32_t& bytesRead, bool& end) = 0;
    // Neither reader can seek by time.
    virtual bool SeekToTime(float) { return false; }

    const std::string& GetFileName() const { return fileName_; }
    uint32_t GetDataSize() const { return dataSize_; }
    uint32_t GetChannels() const { return channels_; }
    uint32_t GetBitsPerSample() const { return bitsPerSample_; }
    uint32_t GetSampleRate() const { return sampleRate_; }

protected:
    std::string fileName_;
    uint32_t dataSize_ = 0;
    uint32_t channels_ = 0;
    uint32_t bitsPerSample_ = 0;
    uint32_t sampleRate_ = 0;
    uint32_t bytesRemaining_ = 0;
};

}  // namespace CorvaneEngine
