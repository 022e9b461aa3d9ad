#include "platform/audio/AudioStream.h"

#include <algorithm>

namespace Platform {
namespace {

constexpr size_t kDecodeFrames = 4096;
constexpr size_t kSmallestFill = 1024;

// Half a second of the file's frames, and never less than the mixer takes at a time.
uint32_t RingFrames(uint32_t rate) { return std::max<uint32_t>(rate / 2, 16384); }

}  // namespace

AudioResult<std::unique_ptr<AudioStream>> AudioStream::Open(const AudioFileCallbacks& callbacks, void* user,
                                                            std::mutex& mixerLock, uint32_t outputRate) {
    auto file = std::make_unique<CallbackByteSource>(callbacks, user);
    auto decoder = OpenPcmDecoder(*file);
    if (!decoder.Ok()) return decoder.error;  // the file is closed with its source
    return std::unique_ptr<AudioStream>(
        new AudioStream(std::move(file), std::move(decoder.value), mixerLock, outputRate));
}

AudioStream::AudioStream(std::unique_ptr<CallbackByteSource> file, std::unique_ptr<PcmDecoder> decoder,
                         std::mutex& mixerLock, uint32_t outputRate)
    : mixerLock_(mixerLock),
      file_(std::move(file)),
      decoder_(std::move(decoder)),
      scratch_(kDecodeFrames * decoder_->Channels()),
      ring_(decoder_->Channels(), RingFrames(decoder_->Rate())) {
    voice_.SetSource(&ring_, decoder_->TotalFrames(), decoder_->Channels(), decoder_->Rate(), outputRate);
}

bool AudioStream::SeekFrame(uint64_t frame) {
    if (closed_ || !decoder_->SeekFrame(frame)) return false;
    std::lock_guard lock(mixerLock_);
    ring_.Clear();
    voice_.position = frame;
    voice_.phase = 0;
    voice_.atEnd = false;
    startedOver_ = false;
    return true;
}

void AudioStream::Fill(size_t frameLimit) {
    if (closed_) return;
    for (size_t decoded = 0; decoded < frameLimit;) {
        bool ended;
        size_t room;
        {
            std::lock_guard lock(mixerLock_);
            ended = ring_.EndOfData();
            room = ring_.Room();
        }
        if (ended) {
            // Looping may have been switched on since the end was reached.
            if (StartOver() != Restart::Done) return;
            continue;
        }
        if (room < kSmallestFill) return;
        size_t got = decoder_->Read(scratch_.data(), std::min(room, kDecodeFrames));
        if (got > 0) {
            std::lock_guard lock(mixerLock_);
            ring_.Write(scratch_.data(), got);
            startedOver_ = false;
            decoded += got;
            continue;
        }
        // The end, without letting the mixer see it when the stream goes round.
        Restart restart = StartOver();
        if (restart == Restart::Done) continue;
        if (restart == Restart::Later) return;
        std::lock_guard lock(mixerLock_);
        ring_.SetEndOfData(true);
        return;
    }
}

// At the end of the data: go on from the first frame when looping.
AudioStream::Restart AudioStream::StartOver() {
    // A file that yields nothing from its start would go round for ever.
    if (startedOver_ || decoder_->TotalFrames() == 0) return Restart::Never;
    {
        std::lock_guard lock(mixerLock_);
        if (!voice_.loop || voice_.atEnd) return Restart::Never;
        if (ring_.LoopPointsFull()) return Restart::Later;
    }
    if (!decoder_->SeekFrame(0)) return Restart::Never;
    std::lock_guard lock(mixerLock_);
    if (ring_.Written() == ring_.ReadIndex()) {
        voice_.position = 0;  // the mixer is waiting right at the end
    } else {
        ring_.AddLoopPoint();
    }
    ring_.SetEndOfData(false);
    startedOver_ = true;
    return Restart::Done;
}

void AudioStream::Close() {
    if (closed_) return;
    closed_ = true;
    decoder_.reset();
    file_->Close();
}

}  // namespace Platform
