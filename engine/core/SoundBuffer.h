#pragma once

#include "engine/core/SoundFileReader.h"

#include <cstdint>
#include <memory>
#include <string>

namespace CorvaneEngine {

// A sound's PCM data for a device that mixes its own: read whole, or, beyond the size of
// the scratch buffer, streamed to the device in blocks as it plays. A file that is not a
// usable WAV file is logged and replaced by a short silence.
class SoundBuffer {
public:
    // The size of the sound buffer manager's scratch buffer; larger data is streamed.
    static constexpr uint32_t kStreamingThreshold = 2359296;
    static constexpr uint32_t kBlockSize = 49152;
    // The stream state in which Update feeds the device.
    static constexpr int kStreaming = 2;

    // `scratch` (not owned) holds at least kStreamingThreshold bytes.
    SoundBuffer(std::string fileName, uint8_t* scratch, bool keep);
    virtual ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Once per frame: a streaming buffer refills the blocks the device has finished with;
    // then the play position is taken from the device.
    virtual void Update();
    virtual void ReleaseReader();
    // Opens the file anew, from its start.
    virtual void Restart();

    // The device side.
    virtual void PrepareDevice() = 0;
    virtual void ReleaseDevice() = 0;
    // Hands the device a block of the scratch buffer; false when it was not taken.
    virtual bool UploadBlock(const uint8_t* block, uint32_t size) = 0;
    virtual void QueueBlock() = 0;
    // How many queued blocks the device has played since the last call.
    virtual uint32_t TakeFinishedBlocks() = 0;
    virtual float GetDevicePlayPosition() = 0;

    const std::string& GetFileName() const { return fileName_; }
    uint32_t GetDataSize() const { return dataSize_; }
    uint32_t GetSampleRate() const { return sampleRate_; }
    uint32_t GetBitsPerSample() const { return bitsPerSample_; }
    uint32_t GetChannels() const { return channels_; }
    bool IsStreamed() const { return streamed_; }
    bool GetKeep() const { return keep_; }
    float GetBytesPerSecond() const { return bytesPerSecond_; }
    float GetDuration() const { return duration_; }
    float GetPosition() const { return position_; }
    float GetPlayPosition() const { return playPosition_; }
    SoundFileReader* GetReader() const { return reader_.get(); }

    void SetLoop(bool loop) { loop_ = loop; }
    void SetStartTime(float seconds) { startTime_ = seconds; }
    void SetStreamState(int state) { streamState_ = state; }

protected:
    // Fills one block of the scratch buffer from the reader (from its start again at its
    // end when looping) and pads the rest with silence.
    void FillBlock();

private:
    void OpenReader();

    std::string fileName_;
    uint32_t dataSize_ = 0;
    uint32_t sampleRate_ = 0;
    uint32_t bitsPerSample_ = 0;
    uint32_t channels_ = 0;
    bool streamed_ = false;
    bool loop_ = false;
    std::unique_ptr<SoundFileReader> reader_;
    uint8_t* scratch_;
    int streamState_ = 0;
    bool keep_;
    float bytesPerSecond_ = 0.0f;
    float position_ = 0.0f;
    float duration_ = 0.0f;
    float playPosition_ = 0.0f;
    float startTime_ = 0.0f;
};

}  // namespace CorvaneEngine
