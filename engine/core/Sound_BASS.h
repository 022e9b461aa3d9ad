#pragma once

#include "engine/core/Sound.h"
#include "platform/audio/AudioHandles.h"

namespace Platform {
class AudioDevice;
}

namespace CorvaneEngine {

// A sound of the audio layer: a stream decoded while it plays from an engine file (the
// packs included), or a sample read whole into memory and played on a channel of its
// own. The file is opened when the sound plays from the stopped state; a stopped sound
// holds nothing of the device.
class Sound_BASS final : public Sound {
public:
    // Simultaneous playbacks of one sample; a new one replaces the quietest.
    static constexpr uint32_t kSamplePlaybacks = 16;

    // `device` (not owned) outlives the sound.
    Sound_BASS(Platform::AudioDevice& device, std::string fileName, bool sample, bool keepPosition,
               SoundBufferManager* bufferManager = nullptr, SoundBuffer* buffer = nullptr);
    ~Sound_BASS() override;

    // Also notices a channel that has played to its end, and stops the sound.
    void Suspend(bool resume) override;
    // Resumes a paused sound; otherwise (re)starts it from the beginning.
    bool Play() override;
    void Pause() override;
    // Frees the stream or sample.
    void Stop() override;
    void SetLoop(bool loop) override;
    void SetVolume(float volume) override;
    int GetState() const override { return state_; }
    float GetCurrentTime() override;
    // The length of the file's sound; a sound without a channel opens the file to find it.
    float GetLength() override;
    void SetStartTime(float seconds) override;
    float GetTime() override;
    // Moves a playback that is still before the start time to it.
    void ApplyStartTime() override;

    bool IsSample() const { return sample_; }
    Platform::AudioChannel GetChannel() const { return channel_; }
    bool HoldsDeviceData() const { return static_cast<bool>(stream_) || static_cast<bool>(sampleData_); }

private:
    bool HasHandle() const { return HoldsDeviceData(); }
    void Open();
    void OpenStream();
    void OpenSample();
    bool StartChannel();
    void LogRejected(const char* reason) const;

    Platform::AudioDevice& device_;
    bool sample_;
    Platform::AudioChannel stream_;
    Platform::AudioSample sampleData_;
    Platform::AudioChannel channel_;
    int state_ = kStopped;
};

}  // namespace CorvaneEngine
