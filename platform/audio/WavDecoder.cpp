/*
 * Plays integer PCM from a WAV file by converting raw blocks to 16-bit samples. Open has the
 * layout read, checks it and works out how many whole frames the file really holds. Read then
 * continues from wherever the source stands, so nothing else may move the source between SeekFrame
 * and the reads after it.
 */
#include "platform/audio/WavDecoder.h"

#include <algorithm>

namespace Platform {
namespace {

constexpr size_t kRawBlockBytes = 16384;

bool IsIntegerPcm(const WavLayout& layout) {
    constexpr uint16_t kPcm = 1;
    constexpr uint16_t kExtensible = 0xFFFE;
    if (layout.formatTag == kPcm) return true;
    // An extensible header names the real format in its sub-format, whose tag counts only with the
    // standard tail behind it.
    return layout.formatTag == kExtensible && layout.subFormatTag == kPcm && layout.subFormatIsStandard;
}

AudioError CheckFormat(const WavLayout& layout) {
    if (!IsIntegerPcm(layout)) return AudioError::UnsupportedFormat;
    uint16_t bits = layout.bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return AudioError::UnsupportedFormat;
    if (layout.channels < 1 || layout.channels > 2) return AudioError::UnsupportedFormat;
    if (layout.sampleRate < PcmDecoder::kMinRate || layout.sampleRate > PcmDecoder::kMaxRate) {
        return AudioError::UnsupportedFormat;
    }
    // For 24-bit stereo this must be 2 * 3 = 6. Passing this check also means blockAlign is not
    // zero, which the divisions in Open and Read need.
    if (layout.blockAlign != layout.channels * (bits / 8)) return AudioError::BadFormat;
    return AudioError::None;
}

// One sample to 16 bits: 8-bit data is unsigned, wider data keeps its top 16 bits.
int16_t ToInt16(const uint8_t* p, uint16_t bytesPerSample) {
    // 8-bit values 0, 128 and 255 become -32768, 0 and 32512. Samples are little-endian, so the
    // top 16 bits are the last two bytes.
    switch (bytesPerSample) {
        case 1:
            return static_cast<int16_t>((p[0] - 128) * 256);
        case 2:
            return static_cast<int16_t>(p[0] | (p[1] << 8));
        case 3:
            return static_cast<int16_t>(p[1] | (p[2] << 8));
        default:
            return static_cast<int16_t>(p[2] | (p[3] << 8));
    }
}

}  // namespace

AudioResult<std::unique_ptr<PcmDecoder>> WavDecoder::Open(AudioByteSource& source) {
    WavLayout layout;
    WavLayoutError layoutError = ReadWavLayout(source, WavChunkPadding::Padded, layout);
    if (layoutError != WavLayoutError::None) return AudioError::BadFormat;
    if (AudioError error = CheckFormat(layout); error != AudioError::None) return error;
    uint64_t available = source.Length() > layout.dataStart ? source.Length() - layout.dataStart : 0;
    uint64_t dataBytes = std::min<uint64_t>(layout.dataSize, available);
    // The division drops an incomplete last frame. If 1000 bytes are declared but 602 are left in
    // the file, blocks of 4 give 150 frames.
    std::unique_ptr<PcmDecoder> decoder(new WavDecoder(source, layout, dataBytes / layout.blockAlign));
    // Needed before the first Read: it moves the source to the samples and raises readableEnd_
    // from 0.
    if (!decoder->SeekFrame(0)) return AudioError::FileRead;
    return decoder;
}

WavDecoder::WavDecoder(AudioByteSource& source, const WavLayout& layout, uint64_t totalFrames)
    : source_(source), layout_(layout) {
    channels_ = layout.channels;
    rate_ = layout.sampleRate;
    totalFrames_ = totalFrames;
}

size_t WavDecoder::Read(int16_t* frames, size_t frameCount) {
    const size_t block = layout_.blockAlign;
    const uint16_t bytesPerSample = layout_.bitsPerSample / 8;
    size_t done = 0;
    while (done < frameCount && nextFrame_ < readableEnd_) {
        // The block size is rounded down to whole frames: with 6-byte frames, 16384 / 6 allows
        // 2730. A frame has at most 8 bytes, so this is never 0.
        size_t wanted = std::min<uint64_t>({frameCount - done, readableEnd_ - nextFrame_, kRawBlockBytes / block});
        raw_.resize(wanted * block);
        size_t got = source_.Read(raw_.data(), raw_.size()) / block;
        for (size_t i = 0; i < got * channels_; ++i) {
            frames[done * channels_ + i] = ToInt16(raw_.data() + i * bytesPerSample, bytesPerSample);
        }
        done += got;
        nextFrame_ += got;
        if (got < wanted) {
            // The file gave less than it claimed: nothing more is read until a seek.
            readableEnd_ = nextFrame_;
            break;
        }
    }
    return done;
}

bool WavDecoder::SeekFrame(uint64_t frame) {
    // The total itself is allowed; Read then returns 0.
    if (frame > totalFrames_) return false;
    if (!source_.Seek(layout_.dataStart + frame * layout_.blockAlign)) return false;
    nextFrame_ = frame;
    // Lifts the limit that a short read may have set.
    readableEnd_ = totalFrames_;
    return true;
}

}  // namespace Platform
