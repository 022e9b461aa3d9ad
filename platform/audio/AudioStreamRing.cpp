/*
 * Holds decoded frames in a circular buffer whose counters run on past the capacity, the remainder
 * giving the slot. Loop points wait in a small circular queue, oldest first.
 */
#include "platform/audio/AudioStreamRing.h"

#include <algorithm>

namespace Platform {

AudioStreamRing::AudioStreamRing(uint16_t channels, uint32_t capacityFrames)
    : channels_(channels), capacity_(capacityFrames), samples_(static_cast<size_t>(capacityFrames) * channels) {}

void AudioStreamRing::Clear() {
    written_ = 0;
    read_ = 0;
    endOfData_ = false;
    loopPointFirst_ = 0;
    loopPointCount_ = 0;
}

void AudioStreamRing::Write(const int16_t* frames, size_t count) {
    while (count > 0) {
        // A write across the end is split: with capacity 16384, 100 frames at count 16334 go 50 to
        // the end and 50 to slot 0.
        size_t at = static_cast<size_t>(written_ % capacity_);
        size_t n = std::min(count, capacity_ - at);
        std::copy_n(frames, n * channels_, samples_.begin() + static_cast<std::ptrdiff_t>(at * channels_));
        frames += n * channels_;
        written_ += n;
        count -= n;
    }
}

// The caller checks LoopPointsFull first, since a seventeenth point would overwrite the oldest.
void AudioStreamRing::AddLoopPoint() {
    loopPoints_[(loopPointFirst_ + loopPointCount_) % kMaxLoopPoints] = written_;
    ++loopPointCount_;
}

void AudioStreamRing::DropLoopPoint() {
    loopPointFirst_ = (loopPointFirst_ + 1) % kMaxLoopPoints;
    --loopPointCount_;
}

}  // namespace Platform
