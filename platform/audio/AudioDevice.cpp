/*
 * Mixes streamed and preloaded sounds into stereo floats, pushed to an SDL output or pulled
 * through Mix. Channel calls change voices under mixerLock_, and MixLocked walks voices_ under the
 * same lock. Decoding of streams happens under each stream's own decode lock, on the feeder thread
 * for a device or inside Mix on demand. Where both locks are needed the decode lock comes first;
 * taking them the other way round can deadlock. Handles for streams and sample playbacks come from
 * one generator, so one id finds either kind.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioSampleData.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/AudioVoice.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/system/SignalStack.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Platform {
namespace {

constexpr size_t kMixChunkFrames = 1024;
// Decoded by a call that starts a stream, so it can sound before the decoding thread runs.
constexpr size_t kStartFrames = 4096;
constexpr auto kFeedInterval = std::chrono::milliseconds(10);
// A change of volume is spread over this long, so it does not click.
constexpr float kVolumeRampSeconds = 0.005f;

}  // namespace

// Only the default device gets a feeder thread and an SDL output; on demand, Mix does the decoding
// itself. If SDL fails to open, returning the error destroys the device, and its destructor joins
// the feeder already started.
AudioResult<std::unique_ptr<AudioDevice>> AudioDevice::Open(AudioOutput output, uint32_t rate) {
    if (rate < 8000 || rate > 192000) return AudioError::BadValue;
    std::unique_ptr<AudioDevice> device(new AudioDevice(output, rate));
    if (output == AudioOutput::DefaultDevice) {
        device->feeder_ = std::thread(&AudioDevice::FeedLoop, device.get());
        device->sdl_ = SdlAudioOutput::Open(rate, &AudioDevice::MixFromDevice, device.get());
        if (!device->sdl_) return AudioError::NoDevice;
    }
    return device;
}

std::string AudioDevice::LastOpenFailure() { return SdlAudioOutput::LastFailure(); }

// rampStep_ is the gain change per frame that covers 0 to 1 in 5 ms: at 48000 Hz that is 240
// frames, so 1/240.
AudioDevice::AudioDevice(AudioOutput output, uint32_t rate)
    : output_(output), rate_(rate), rampStep_(1.0f / (kVolumeRampSeconds * static_cast<float>(rate))) {}

AudioDevice::~AudioDevice() {
    // The output goes first because its callback holds a raw pointer to this device. The feeder is
    // joined next, before the streams it decodes are closed.
    sdl_.reset();
    if (feeder_.joinable()) {
        {
            // Setting the flag under the lock means the feeder cannot miss it between testing its
            // condition and going to sleep.
            std::lock_guard lock(feederLock_);
            feederStop_ = true;
        }
        feederWake_.notify_one();
        feeder_.join();
    }
    for (auto& [handle, stream] : streams_) {
        std::lock_guard lock(stream->DecodeLock());
        stream->Close();
    }
}

// ---- Streams and samples

AudioResult<AudioChannel> AudioDevice::CreateStream(const AudioFileCallbacks& file, void* user) {
    if (!file.close || !file.length || !file.read || !file.seek) {
        // The file is closed even when the call is refused for missing callbacks, so the caller
        // must not close it again.
        if (file.close) file.close(user);
        return AudioError::BadValue;
    }
    // Opening happens before mixerLock_ is taken, so a slow file does not hold up mixing.
    auto opened = AudioStream::Open(file, user, mixerLock_, rate_);
    if (!opened.Ok()) return opened.error;
    std::shared_ptr<AudioStream> stream = std::move(opened.value);
    std::lock_guard lock(mixerLock_);
    AudioChannel channel{NewHandle()};
    // voices_ holds a raw pointer into the stream object. It is taken before the move empties the
    // local pointer, and stays valid because moving a shared_ptr does not move the object.
    voices_.push_back(&stream->Voice());
    streams_.emplace(channel.id, std::move(stream));
    return channel;
}

// Unlisting under mixerLock_ hides the stream from mixing and from new lookups. Calls that already
// hold a shared_ptr may still run, which is why PlayStream and SeekStream test Closed after
// getting the decode lock.
AudioError AudioDevice::FreeStream(AudioChannel channel) {
    std::shared_ptr<AudioStream> stream;
    {
        std::lock_guard lock(mixerLock_);
        auto found = streams_.find(channel.id);
        if (found == streams_.end()) return AudioError::BadHandle;
        stream = std::move(found->second);
        streams_.erase(found);
        std::erase(voices_, &stream->Voice());
    }
    // Waits for the decoding thread to be done with it.
    std::lock_guard lock(stream->DecodeLock());
    stream->Close();
    return AudioError::None;
}

AudioResult<AudioSample> AudioDevice::LoadSample(std::span<const uint8_t> file, uint32_t playbacks) {
    // Decoding the whole sample needs no shared state, so it runs before the lock.
    auto decoded = AudioSampleData::Decode(file, playbacks, rate_);
    if (!decoded.Ok()) return decoded.error;
    std::lock_guard lock(mixerLock_);
    AudioSample sample{NewHandle()};
    samples_.emplace(sample.id, std::move(decoded.value));
    return sample;
}

AudioError AudioDevice::FreeSample(AudioSample sample) {
    std::unique_ptr<AudioSampleData> data;
    {
        std::lock_guard lock(mixerLock_);
        auto found = samples_.find(sample.id);
        if (found == samples_.end()) return AudioError::BadHandle;
        data = std::move(found->second);
        samples_.erase(found);
        // Every channel handle of the sample dies with it, and its voices must leave voices_
        // before the data they point into is destroyed.
        for (size_t i = 0; i < data->PlaybackCount(); ++i) {
            sampleChannels_.erase(data->PlaybackHandle(i));
            std::erase(voices_, &data->Playback(i));
        }
    }
    return AudioError::None;  // the decoded data goes here, outside the lock
}

// Hands out one of the sample's playbacks under a fresh handle. If that playback was in use, its
// earlier handle is erased and later calls with it give BadHandle.
AudioResult<AudioChannel> AudioDevice::SampleChannel(AudioSample sample) {
    std::lock_guard lock(mixerLock_);
    auto found = samples_.find(sample.id);
    if (found == samples_.end()) return AudioError::BadHandle;
    AudioSampleData& data = *found->second;
    size_t index = data.ChoosePlayback();
    uint32_t& handle = data.PlaybackHandle(index);
    sampleChannels_.erase(handle);
    handle = NewHandle();
    sampleChannels_.emplace(handle, Playback{&data, index});
    AudioVoice& voice = data.Playback(index);
    voice.Reset();
    // A reused voice is already in voices_; a second entry would mix it twice per pass.
    if (!voice.listed) {
        voices_.push_back(&voice);
        voice.listed = true;
    }
    return AudioChannel{handle};
}

// ---- Channels

AudioVoice* AudioDevice::FindVoice(AudioChannel channel) const {
    // Needs mixerLock_ held by the caller, for the lookup and for as long as the returned pointer
    // is used.
    if (auto stream = streams_.find(channel.id); stream != streams_.end()) return &stream->second->Voice();
    if (auto playback = sampleChannels_.find(channel.id); playback != sampleChannels_.end()) {
        return &playback->second.sample->Playback(playback->second.index);
    }
    return nullptr;
}

std::shared_ptr<AudioStream> AudioDevice::FindStream(AudioChannel channel) const {
    auto found = streams_.find(channel.id);
    return found == streams_.end() ? nullptr : found->second;
}

AudioError AudioDevice::Play(AudioChannel channel, bool restart) {
    std::unique_lock lock(mixerLock_);
    if (auto stream = FindStream(channel)) {
        // PlayStream takes the decode lock and then mixerLock_, so mixerLock_ must be free here.
        // The shared_ptr keeps the stream alive meanwhile.
        lock.unlock();
        return PlayStream(stream, restart);
    }
    AudioVoice* voice = FindVoice(channel);
    if (voice == nullptr) return AudioError::BadHandle;
    if (!restart && voice->state == AudioChannelState::Playing) return AudioError::None;
    // Without restart, a paused or stopped sample goes on from its position, unless it had reached
    // the end.
    if (restart || voice->atEnd) {
        voice->position = 0;
        voice->phase = 0;
        voice->atEnd = false;
    }
    // From a stop the sound begins at its set volume with no ramp. A paused voice keeps the gain
    // it had.
    if (voice->state == AudioChannelState::Stopped) voice->gain = voice->volume;
    voice->state = AudioChannelState::Playing;
    return AudioError::None;
}

// The decode lock is held throughout, so the feeder cannot decode between the seek and the fill.
// mixerLock_ is taken only for short looks at the voice, leaving mixing free during file access.
AudioError AudioDevice::PlayStream(const std::shared_ptr<AudioStream>& stream, bool restart) {
    std::lock_guard decodeLock(stream->DecodeLock());
    if (stream->Closed()) return AudioError::BadHandle;
    bool startOver;
    {
        std::lock_guard lock(mixerLock_);
        AudioVoice& voice = stream->Voice();
        if (!restart && voice.state == AudioChannelState::Playing) return AudioError::None;
        startOver = restart || voice.atEnd;
    }
    // Seeking comes before the state change, so a failed seek does not set the stream playing.
    if (startOver && !stream->SeekFrame(0)) return AudioError::FileRead;
    {
        std::lock_guard lock(mixerLock_);
        AudioVoice& voice = stream->Voice();
        if (voice.state == AudioChannelState::Stopped) voice.gain = voice.volume;
        voice.state = AudioChannelState::Playing;
    }
    stream->Fill(kStartFrames);
    WakeFeeder();
    return AudioError::None;
}

AudioError AudioDevice::Pause(AudioChannel channel) {
    std::lock_guard lock(mixerLock_);
    AudioVoice* voice = FindVoice(channel);
    if (voice == nullptr) return AudioError::BadHandle;
    // A channel that is stopped or already paused also gets this error.
    if (voice->state != AudioChannelState::Playing) return AudioError::NotPlaying;
    voice->state = AudioChannelState::Paused;
    return AudioError::None;
}

AudioError AudioDevice::Stop(AudioChannel channel) {
    std::lock_guard lock(mixerLock_);
    AudioVoice* voice = FindVoice(channel);
    if (voice == nullptr) return AudioError::BadHandle;
    // The position is left alone, so a later Play without restart resumes there.
    voice->state = AudioChannelState::Stopped;
    return AudioError::None;
}

AudioChannelState AudioDevice::State(AudioChannel channel) const {
    std::lock_guard lock(mixerLock_);
    AudioVoice* voice = FindVoice(channel);
    // An unknown handle reads as Stopped and cannot be told from a silent channel.
    return voice == nullptr ? AudioChannelState::Stopped : voice->state;
}

AudioError AudioDevice::SetLoop(AudioChannel channel, bool loop) {
    std::lock_guard lock(mixerLock_);
    AudioVoice* voice = FindVoice(channel);
    if (voice == nullptr) return AudioError::BadHandle;
    voice->loop = loop;
    return AudioError::None;
}

AudioError AudioDevice::SetVolume(AudioChannel channel, float volume) {
    // NaN has to be refused here because clamp would let it through.
    if (std::isnan(volume)) return AudioError::BadValue;
    std::lock_guard lock(mixerLock_);
    AudioVoice* voice = FindVoice(channel);
    if (voice == nullptr) return AudioError::BadHandle;
    voice->volume = std::clamp(volume, 0.0f, 1.0f);
    return AudioError::None;
}

AudioResult<uint64_t> AudioDevice::Position(AudioChannel channel) const {
    std::lock_guard lock(mixerLock_);
    AudioVoice* voice = FindVoice(channel);
    if (voice == nullptr) return AudioError::BadHandle;
    return voice->position * voice->BytesPerFrame();
}

AudioError AudioDevice::SetPosition(AudioChannel channel, uint64_t bytes) {
    std::unique_lock lock(mixerLock_);
    AudioVoice* voice = FindVoice(channel);
    if (voice == nullptr) return AudioError::BadHandle;
    // Rounds down to a whole frame: with 4-byte frames, byte 10 means frame 2. A position equal to
    // the length is accepted.
    uint64_t frame = bytes / voice->BytesPerFrame();
    if (frame > voice->FrameCount()) return AudioError::BadValue;
    if (auto stream = FindStream(channel)) {
        // SeekStream waits for the decode lock, which must not happen while mixerLock_ is held.
        // The frame is already computed, so the voice pointer is not used after this.
        lock.unlock();
        return SeekStream(stream, frame);
    }
    voice->position = frame;
    voice->phase = 0;
    voice->atEnd = false;
    return AudioError::None;
}

AudioError AudioDevice::SeekStream(const std::shared_ptr<AudioStream>& stream, uint64_t frame) {
    std::lock_guard decodeLock(stream->DecodeLock());
    if (stream->Closed()) return AudioError::BadHandle;
    if (!stream->SeekFrame(frame)) return AudioError::FileRead;
    // Decodes ahead at the new position at once, instead of leaving it to the feeder's next pass.
    stream->Fill(kStartFrames);
    WakeFeeder();
    return AudioError::None;
}

AudioResult<uint64_t> AudioDevice::Length(AudioChannel channel) const {
    std::lock_guard lock(mixerLock_);
    AudioVoice* voice = FindVoice(channel);
    if (voice == nullptr) return AudioError::BadHandle;
    return voice->FrameCount() * voice->BytesPerFrame();
}

AudioResult<double> AudioDevice::BytesToSeconds(AudioChannel channel, uint64_t bytes) const {
    std::lock_guard lock(mixerLock_);
    AudioVoice* voice = FindVoice(channel);
    if (voice == nullptr) return AudioError::BadHandle;
    // Whole frames only: a part of a frame has not played.
    return static_cast<double>(bytes / voice->BytesPerFrame()) / voice->Rate();
}

AudioResult<uint64_t> AudioDevice::SecondsToBytes(AudioChannel channel, double seconds) const {
    // Written as a negation so that NaN fails too. The upper bound keeps the product in uint64_t
    // range: 1e9 seconds at 48000 Hz is 4.8e13 frames.
    if (!(seconds >= 0.0) || seconds > 1e9) return AudioError::BadValue;
    std::lock_guard lock(mixerLock_);
    AudioVoice* voice = FindVoice(channel);
    if (voice == nullptr) return AudioError::BadHandle;
    // Truncates to whole frames before scaling: 1.5 s at 44100 Hz with 4-byte frames is 66150
    // frames, or 264600 bytes.
    return static_cast<uint64_t>(seconds * voice->Rate()) * voice->BytesPerFrame();
}

// ---- Mixing and decoding

AudioError AudioDevice::Mix(std::span<float> stereo) {
    if (output_ != AudioOutput::OnDemand) return AudioError::WrongOutput;
    if (stereo.size() % 2 != 0) return AudioError::BadValue;
    // Works in chunks so streams are topped up between them: 2500 frames run as 1024, 1024 and
    // 452. The mixer lock is released after each chunk.
    for (size_t done = 0; done < stereo.size() / 2;) {
        size_t frames = std::min(kMixChunkFrames, stereo.size() / 2 - done);
        FeedStreams();
        std::lock_guard lock(mixerLock_);
        MixLocked(stereo.data() + 2 * done, frames);
        done += frames;
    }
    return AudioError::None;
}

// Called by the output with the device as self. It leaves feeding streams to the feeder thread.
void AudioDevice::MixFromDevice(void* self, float* stereo, size_t frames) {
    auto* device = static_cast<AudioDevice*>(self);
    std::lock_guard lock(device->mixerLock_);
    device->MixLocked(stereo, frames);
}

void AudioDevice::MixLocked(float* stereo, size_t frames) {
    std::fill_n(stereo, frames * 2, 0.0f);
    for (AudioVoice* voice : voices_) voice->MixInto(stereo, frames, rampStep_);
    // Limiting follows the last voice, so loud voices can still cancel out; a sum of 1.6 ends as
    // 1.0.
    for (size_t i = 0; i < frames * 2; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
}

void AudioDevice::FeedStreams() {
    // Collects shared pointers under mixerLock_ and decodes after releasing it. The copies keep a
    // stream alive if FreeStream removes it in between.
    std::vector<std::shared_ptr<AudioStream>> playing;
    {
        std::lock_guard lock(mixerLock_);
        for (auto& [handle, stream] : streams_) {
            if (stream->Voice().state == AudioChannelState::Playing) playing.push_back(stream);
        }
    }
    for (auto& stream : playing) {
        std::lock_guard lock(stream->DecodeLock());
        stream->Fill();
    }
}

void AudioDevice::FeedLoop() {
    SignalStack signalStack;
    std::unique_lock lock(feederLock_);
    while (!feederStop_) {
        // Released while decoding, so WakeFeeder and the destructor never wait for a whole pass.
        lock.unlock();
        FeedStreams();
        lock.lock();
        // A request made during the pass has already set feederWanted_, so the wait returns at
        // once and no wake-up is lost. Otherwise the next pass starts after 10 ms.
        feederWake_.wait_for(lock, kFeedInterval, [this] { return feederStop_ || feederWanted_; });
        feederWanted_ = false;
    }
}

void AudioDevice::WakeFeeder() {
    // Without a feeder thread there is nobody to wake; Mix feeds the streams itself.
    if (!feeder_.joinable()) return;
    {
        std::lock_guard lock(feederLock_);
        feederWanted_ = true;
    }
    feederWake_.notify_one();
}

}  // namespace Platform
