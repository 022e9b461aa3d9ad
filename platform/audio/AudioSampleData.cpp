/*
 * Turns a whole sound file in memory into 16-bit frames that a fixed set of playbacks share.
 * Decode opens a decoder over the bytes, drains it, then points each voice at the one frame
 * buffer, so that buffer must not be resized afterwards. ChoosePlayback later picks which of those
 * voices a new channel gets.
 */
#include "platform/audio/AudioSampleData.h"

#include "platform/audio/MemoryByteSource.h"
#include "platform/audio/PcmDecoder.h"

#include <algorithm>

namespace Platform {
namespace {

constexpr size_t kDecodeFrames = 16384;
constexpr uint64_t kReserveFrames = uint64_t{1} << 22;

bool Busy(const AudioVoice& voice) { return voice.state != AudioChannelState::Stopped; }

AudioError DecodeAll(PcmDecoder& decoder, std::vector<int16_t>& frames) {
    const uint64_t channels = decoder.Channels();
    const uint64_t maxFrames = AudioSampleData::kMaxBytes / (channels * sizeof(int16_t));
    // The stated total only sizes the first allocation: an Ogg file can claim more than it holds.
    frames.reserve(std::min<uint64_t>({decoder.TotalFrames(), maxFrames, kReserveFrames}) * channels);
    uint64_t done = 0;
    for (;;) {
        // Each pass makes room for a full chunk, and the resize after the loop cuts off what the
        // last read left unfilled.
        frames.resize((done + kDecodeFrames) * channels);
        size_t got = decoder.Read(frames.data() + done * channels, kDecodeFrames);
        done += got;
        if (got == 0) break;
        // Checked after the read, so the buffer overshoots the limit by at most one chunk; for
        // stereo, maxFrames is 2^30 / 4 = 268435456.
        if (done > maxFrames) return AudioError::TooLarge;
    }
    frames.resize(done * channels);
    frames.shrink_to_fit();
    return AudioError::None;
}

}  // namespace

AudioResult<std::unique_ptr<AudioSampleData>> AudioSampleData::Decode(std::span<const uint8_t> file, uint32_t playbacks,
                                                                      uint32_t outputRate) {
    if (playbacks < 1 || playbacks > kMaxPlaybacks) return AudioError::BadValue;
    MemoryByteSource source(file);
    auto decoder = OpenPcmDecoder(source);
    if (!decoder.Ok()) return decoder.error;
    std::unique_ptr<AudioSampleData> sample(new AudioSampleData());
    if (AudioError error = DecodeAll(*decoder.value, sample->frames_); error != AudioError::None) return error;
    const PcmDecoder& format = *decoder.value;
    sample->playbacks_.resize(playbacks);
    sample->handles_.assign(playbacks, 0);
    uint64_t frameCount = sample->frames_.size() / format.Channels();
    for (AudioVoice& voice : sample->playbacks_) {
        voice.SetSource(sample->frames_.data(), frameCount, format.Channels(), format.Rate(), outputRate);
    }
    return sample;
}

size_t AudioSampleData::ChoosePlayback() const {
    // Index 0 is valid because Decode refuses zero playbacks. The comparison uses the volume that
    // was set, not the gain still ramping towards it.
    size_t quietest = 0;
    for (size_t i = 0; i < playbacks_.size(); ++i) {
        if (!Busy(playbacks_[i])) return i;
        if (playbacks_[i].volume < playbacks_[quietest].volume) quietest = i;
    }
    return quietest;
}

}  // namespace Platform
