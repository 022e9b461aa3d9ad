#pragma once

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFileCallbacks.h"
#include "platform/audio/AudioHandles.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Platform {

class AudioSampleData;
class AudioStream;
class AudioVoice;
class SdlAudioOutput;

// The sound output: streams that decode their files while they play, samples decoded
// into memory and played on channels of their own, all mixed to stereo at one rate.
// Decodes PCM WAV files and Ogg Vorbis files.
//
// Every call may come from any thread. With the default device, SDL's audio thread
// only mixes what is already decoded, and a thread of the device's own decodes the
// playing streams ahead of it.
//
// Byte positions and lengths count a channel's frames as 16-bit samples at the
// file's own rate and channel count (2 bytes per sample, per channel).
class AudioDevice {
public:
    static constexpr uint32_t kDefaultRate = 44100;

    static AudioResult<std::unique_ptr<AudioDevice>> Open(AudioOutput output, uint32_t rate = kDefaultRate);
    // Why the last Open of the default device found no device, in the system's words.
    static std::string LastOpenFailure();
    // Stops the output and frees every stream (closing its file) and sample.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    uint32_t Rate() const { return rate_; }

    // A stream over a file read through the callbacks. When it cannot be made, the
    // file is closed before this returns.
    AudioResult<AudioChannel> CreateStream(const AudioFileCallbacks& file, void* user);
    AudioError FreeStream(AudioChannel stream);

    // A sample from a whole file in memory (copied, so the bytes may go once this
    // returns), with up to `playbacks` channels sounding at once.
    AudioResult<AudioSample> LoadSample(std::span<const uint8_t> file, uint32_t playbacks);
    // Stops and frees the sample's channels too.
    AudioError FreeSample(AudioSample sample);
    // A new, stopped channel of the sample: a free playback, or else the quietest one,
    // which stops sounding and whose old channel handle becomes invalid.
    AudioResult<AudioChannel> SampleChannel(AudioSample sample);

    // Restart plays from the start; otherwise a paused channel resumes, a playing one
    // goes on, a stopped one continues where it stopped (from the start once it ended).
    AudioError Play(AudioChannel channel, bool restart);
    AudioError Pause(AudioChannel channel);
    AudioError Stop(AudioChannel channel);
    // Stopped also for a handle that is not a channel.
    AudioChannelState State(AudioChannel channel) const;
    AudioError SetLoop(AudioChannel channel, bool loop);
    // 0 (silent) to 1 (as recorded); values outside are limited to that range.
    AudioError SetVolume(AudioChannel channel, float volume);

    AudioResult<uint64_t> Position(AudioChannel channel) const;
    AudioError SetPosition(AudioChannel channel, uint64_t bytes);
    AudioResult<uint64_t> Length(AudioChannel channel) const;
    AudioResult<double> BytesToSeconds(AudioChannel channel, uint64_t bytes) const;
    AudioResult<uint64_t> SecondsToBytes(AudioChannel channel, double seconds) const;

    // On-demand output only: decodes what the playing streams need and mixes the next
    // frames into an interleaved stereo buffer (its size an even number of floats).
    // One thread at a time.
    AudioError Mix(std::span<float> stereo);

private:
    AudioDevice(AudioOutput output, uint32_t rate);

    static void MixFromDevice(void* self, float* stereo, size_t frames);
    void MixLocked(float* stereo, size_t frames);
    void FeedStreams();
    void FeedLoop();
    void WakeFeeder();
    uint32_t NewHandle() { return nextHandle_++; }
    // With the mixer lock held:
    AudioVoice* FindVoice(AudioChannel channel) const;
    std::shared_ptr<AudioStream> FindStream(AudioChannel channel) const;
    AudioError PlayStream(const std::shared_ptr<AudioStream>& stream, bool restart);
    AudioError SeekStream(const std::shared_ptr<AudioStream>& stream, uint64_t frame);

    const AudioOutput output_;
    const uint32_t rate_;
    const float rampStep_;

    mutable std::mutex mixerLock_;  // every voice, ring, sample and table below
    uint32_t nextHandle_ = 1;
    std::unordered_map<uint32_t, std::shared_ptr<AudioStream>> streams_;
    std::unordered_map<uint32_t, std::unique_ptr<AudioSampleData>> samples_;
    struct Playback {
        AudioSampleData* sample;
        size_t index;
    };
    std::unordered_map<uint32_t, Playback> sampleChannels_;
    std::vector<AudioVoice*> voices_;  // what the mixer goes through

    std::unique_ptr<SdlAudioOutput> sdl_;
    std::thread feeder_;
    std::mutex feederLock_;
    std::condition_variable feederWake_;
    bool feederStop_ = false;
    bool feederWanted_ = false;
};

}  // namespace Platform
