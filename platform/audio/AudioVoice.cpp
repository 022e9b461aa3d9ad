/*
 * Resamples one voice to the output rate and adds it to a stereo buffer, from either a block of
 * memory or a stream's ring; setting one source clears the other. The place in the sound is a
 * fixed-point number: position holds whole frames and phase the fraction in 1/2^32. Each output
 * frame blends two neighbouring source frames, then moves on by step_. Running out of data stops
 * the voice and sets atEnd.
 */
#include "platform/audio/AudioVoice.h"

#include "platform/audio/AudioStreamRing.h"

#include <algorithm>

namespace Platform {
namespace {

constexpr int16_t kSilence[2] = {0, 0};
constexpr float kSampleScale = 1.0f / 32768.0f;

}  // namespace

void AudioVoice::SetSource(const int16_t* frames, uint64_t frameCount, uint16_t channels, uint32_t rate,
                           uint32_t outputRate) {
    frames_ = frames;
    ring_ = nullptr;
    SetFormat(frameCount, channels, rate, outputRate);
}

void AudioVoice::SetSource(AudioStreamRing* ring, uint64_t frameCount, uint16_t channels, uint32_t rate,
                           uint32_t outputRate) {
    frames_ = nullptr;
    ring_ = ring;
    SetFormat(frameCount, channels, rate, outputRate);
}

void AudioVoice::SetFormat(uint64_t frameCount, uint16_t channels, uint32_t rate, uint32_t outputRate) {
    frameCount_ = frameCount;
    channels_ = channels;
    rate_ = rate;
    // Source frames per output frame with 32 fraction bits: 22050 Hz into 44100 Hz gives 2^31,
    // half a frame each time.
    step_ = (uint64_t{rate} << 32) / outputRate;
}

void AudioVoice::Reset() {
    state = AudioChannelState::Stopped;
    loop = false;
    atEnd = false;
    volume = 1.0f;
    gain = 1.0f;
    position = 0;
    phase = 0;
}

void AudioVoice::MixInto(float* stereo, size_t frames, float rampStep) noexcept {
    if (state != AudioChannelState::Playing) return;
    if (ring_ != nullptr) {
        MixRing(stereo, frames, rampStep);
    } else {
        MixMemory(stereo, frames, rampStep);
    }
}

// Linear interpolation between the current frame a and the next b.
void AudioVoice::Add(float* out, const int16_t* a, const int16_t* b, float rampStep) noexcept {
    if (gain != volume) {
        float diff = volume - gain;
        // Moves at most rampStep per output frame to avoid clicks, and lands exactly on volume:
        // from 1 to 0 in steps of 0.25, the gain goes 0.75, 0.5, 0.25, 0.
        gain = diff > rampStep ? gain + rampStep : diff < -rampStep ? gain - rampStep : volume;
    }
    float t = static_cast<float>(phase) * (1.0f / 4294967296.0f);
    float scale = gain * kSampleScale;
    float left = (static_cast<float>(a[0]) + (static_cast<float>(b[0]) - a[0]) * t) * scale;
    if (channels_ == 1) {
        out[0] += left;
        out[1] += left;
    } else {
        out[0] += left;
        out[1] += (static_cast<float>(a[1]) + (static_cast<float>(b[1]) - a[1]) * t) * scale;
    }
}

void AudioVoice::Finish() noexcept {
    state = AudioChannelState::Stopped;
    atEnd = true;
    phase = 0;
}

void AudioVoice::MixMemory(float* stereo, size_t frames, float rampStep) noexcept {
    for (size_t i = 0; i < frames; ++i) {
        // An empty sound ends here even when looping, which keeps the remainder below from
        // dividing by zero.
        if (position >= frameCount_) {
            position = frameCount_;
            Finish();
            return;
        }
        const int16_t* a = frames_ + position * channels_;
        // The last frame blends into the first when looping, otherwise into silence.
        const int16_t* b = position + 1 < frameCount_ ? a + channels_ : loop ? frames_ : kSilence;
        Add(stereo + 2 * i, a, b, rampStep);
        uint64_t advanced = uint64_t{phase} + step_;
        phase = static_cast<uint32_t>(advanced);
        position += advanced >> 32;
        // The remainder keeps the overshoot, so the pitch holds across the seam: in a 10-frame
        // sound, position 11 becomes 1.
        if (position >= frameCount_ && loop) position %= frameCount_;
    }
    if (position >= frameCount_) {
        position = frameCount_;
        Finish();
    }
}

void AudioVoice::MixRing(float* stereo, size_t frames, float rampStep) noexcept {
    AudioStreamRing& ring = *ring_;
    uint64_t read = ring.ReadIndex();
    for (size_t i = 0; i < frames; ++i) {
        const uint64_t written = ring.Written();
        const bool end = ring.EndOfData();
        if (read >= written) {
            if (end) Finish();
            break;  // otherwise the decoder is behind: wait for it without moving on
        }
        uint64_t advanced = uint64_t{phase} + step_;
        uint64_t steps = advanced >> 32;
        // Until the data has ended, the frame to blend with and the frames stepped over must
        // already be decoded. With read 98, written 100 and 2 steps, the voice waits, leaving
        // phase and position as they were.
        if (!end && read + std::max<uint64_t>(steps, 1) >= written) break;
        uint64_t next = read + 1;
        bool nextIsLoopStart = next == ring.NextLoopPoint();
        // With looping off, a frame decoded after going round must not bleed into the last one.
        const int16_t* b = next < written && !(nextIsLoopStart && !loop) ? ring.Frame(next) : kSilence;
        Add(stereo + 2 * i, ring.Frame(read), b, rampStep);
        phase = static_cast<uint32_t>(advanced);
        for (; steps > 0 && read < written; --steps) {
            ++read;
            ++position;
            // Steps one frame at a time so that position returns to 0 exactly at the loop point
            // and the remaining steps count from there.
            while (read == ring.NextLoopPoint()) {
                ring.DropLoopPoint();
                if (!loop) {
                    // Looping was switched off after the decoder had gone round: what
                    // it decoded beyond the end is not played.
                    ring.SetReadIndex(read);
                    ring.SetEndOfData(true);
                    Finish();
                    return;
                }
                position = 0;
            }
        }
    }
    ring.SetReadIndex(read);
    // Ends the voice in the same call that used the last frame, not at the next mix.
    if (read >= ring.Written() && ring.EndOfData()) Finish();
}

}  // namespace Platform
