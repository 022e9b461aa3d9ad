/*
 * Plays one sound file through the audio device, as a stream or as a sample. Play opens the file,
 * StartChannel obtains a channel and gives it the stored settings, and Stop frees everything
 * again, so each start from the stopped state reads the file anew. A channel is set only while a
 * stream or sample is held. Without a channel, loop and volume changes are just stored and reach
 * the device at the next start.
 */
#include "engine/core/Sound_BASS.h"

#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/SoundFileSource.h"
#include "engine/core/StringUtils.h"
#include "platform/audio/AudioDevice.h"

#include <vector>

namespace CorvaneEngine {

Sound_BASS::Sound_BASS(Platform::AudioDevice& device, std::string fileName, bool sample, bool keepPosition,
                       SoundBufferManager* bufferManager, SoundBuffer* buffer)
    : Sound(std::move(fileName), keepPosition, bufferManager, buffer), device_(device), sample_(sample) {}

// Stop reaches into the device, which is why the device has to outlive the sound.
Sound_BASS::~Sound_BASS() { Stop(); }

void Sound_BASS::Suspend(bool resume) {
    Sound::Suspend(resume);
    // A channel that is stopped while state_ still says playing has run out by itself. Stop then
    // frees its data and brings state_ back in line; a paused sound is left alone.
    if (HasHandle() && channel_ && state_ == kPlaying &&
        device_.State(channel_) == Platform::AudioChannelState::Stopped) {
        Stop();
    }
}

bool Sound_BASS::Play() {
    // A paused channel goes on from where it was. If the device refuses, the code falls through to
    // a full restart.
    if (state_ == kPaused && channel_ && device_.Play(channel_, false) == Platform::AudioError::None) {
        Sound::Play();
        state_ = kPlaying;
        return true;
    }
    if (state_ != kStopped) Stop();
    // Open returns no result: after a failure both handles are empty, StartChannel finds no
    // channel and Play returns false.
    Open();
    if (StartChannel()) {
        Sound::Play();
        state_ = kPlaying;
        return true;
    }
    // The file may have opened although the channel did not start, so its stream or sample is
    // freed here.
    Stop();
    return false;
}

bool Sound_BASS::StartChannel() {
    if (stream_) {
        // A stream is its own channel, while a sample hands one out for each start.
        channel_ = stream_;
    } else if (sampleData_) {
        channel_ = device_.SampleChannel(sampleData_).value;
    }
    if (!channel_) return false;
    // The channel is new and knows none of the stored settings, so loop and volume are sent again
    // before it starts to sound.
    SetLoop(GetLoop());
    SetVolume(GetVolume());
    SetParameter(GetParameter());
    return device_.Play(channel_, true) == Platform::AudioError::None;
}

void Sound_BASS::Open() {
    if (sample_) {
        OpenSample();
    } else {
        OpenStream();
    }
}

void Sound_BASS::OpenStream() {
    std::unique_ptr<FileBinary> file;
    try {
        file = SoundFileSource::Open(GetFileName());
    } catch (const Error&) {
        return;  // a missing stream file is silence, without a word
    }
    // The stream owns the file from here: it is closed with the stream, or at once.
    auto stream = device_.CreateStream(SoundFileSource::StreamCallbacks(), file.release());
    if (stream.Ok()) {
        stream_ = stream.value;
    } else {
        LogRejected(Platform::AudioErrorText(stream.error));
    }
}

void Sound_BASS::OpenSample() {
    std::vector<uint8_t> bytes;
    try {
        std::unique_ptr<FileBinary> file = SoundFileSource::Open(GetFileName());
        // The whole file is read into memory, so the file object can go at the end of this block,
        // before the device gets the bytes.
        bytes.resize(file->GetSize());
        file->Read(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
    } catch (const Error& error) {
        // Unlike a missing stream file, a sample file that cannot be read is logged.
        LogError(error.GetMessage());
        return;
    }
    auto sample = device_.LoadSample(bytes, kSamplePlaybacks);
    if (sample.Ok()) {
        sampleData_ = sample.value;
    } else {
        LogRejected(Platform::AudioErrorText(sample.error));
    }
}

void Sound_BASS::LogRejected(const char* reason) const {
    LogError(u"Failed to play '" + ToWideString(GetFileName()) + u"' sound file - " + ToWideString(reason));
}

void Sound_BASS::Pause() {
    Sound::Pause();
    if (HasHandle() && channel_) {
        device_.Pause(channel_);
    } else {
        LogMessage(u"Sound_BASS::Pause() channel wrong");
    }
    // Set even without a channel; the next Play then has nothing to resume and starts from the
    // beginning.
    state_ = kPaused;
}

void Sound_BASS::Stop() {
    Sound::Stop();
    // The channel is stopped before the stream or sample behind it is freed. All handles end up
    // empty, so a second Stop does not touch the device.
    if (HasHandle() && channel_) {
        device_.Stop(channel_);
        channel_ = {};
    }
    if (stream_) device_.FreeStream(stream_);
    if (sampleData_) device_.FreeSample(sampleData_);
    stream_ = {};
    sampleData_ = {};
    state_ = kStopped;
}

void Sound_BASS::SetLoop(bool loop) {
    Sound::SetLoop(loop);
    if (channel_) device_.SetLoop(channel_, loop);
}

void Sound_BASS::SetVolume(float volume) {
    Sound::SetVolume(volume);
    if (channel_) device_.SetVolume(channel_, volume);
}

float Sound_BASS::GetCurrentTime() {
    if (!channel_) {
        LogMessage(u"Sound_BASS::GetCurrentTime() channel wrong");
        return 0.0f;
    }
    auto position = device_.Position(channel_);
    return static_cast<float>(device_.BytesToSeconds(channel_, position.value).value);
}

float Sound_BASS::GetTime() { return GetCurrentTime(); }

float Sound_BASS::GetLength() {
    if (channel_) {
        return static_cast<float>(device_.BytesToSeconds(channel_, device_.Length(channel_).value).value);
    }
    // A stream of its own, made only to measure, for a sample sound too.
    std::unique_ptr<FileBinary> file;
    try {
        file = SoundFileSource::Open(GetFileName());
    } catch (const Error&) {
        return 0.0f;
    }
    auto stream = device_.CreateStream(SoundFileSource::StreamCallbacks(), file.release());
    if (!stream.Ok()) return 0.0f;
    double seconds = device_.BytesToSeconds(stream.value, device_.Length(stream.value).value).value;
    // The measuring stream never enters stream_, so the sound's own state and handles stay as they
    // were.
    device_.FreeStream(stream.value);
    return static_cast<float>(seconds);
}

// Takes effect only through ApplyStartTime, which needs the channel that Play sets up.
void Sound_BASS::SetStartTime(float seconds) { startTime_ = seconds; }

void Sound_BASS::ApplyStartTime() {
    if (!channel_) return;
    auto start = device_.SecondsToBytes(channel_, startTime_);
    auto position = device_.Position(channel_);
    // With a start time of 5 seconds, a playback at 2 jumps to 5, and one resumed at 7 stays where
    // it is.
    if (start.Ok() && position.Ok() && position.value < start.value) device_.SetPosition(channel_, start.value);
}

}  // namespace CorvaneEngine
