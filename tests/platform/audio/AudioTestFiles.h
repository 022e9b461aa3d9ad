#pragma once

#include "platform/audio/AudioDevice.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

// Sound files made in memory for the audio tests, and a file read through stream callbacks.
namespace AudioTest {

inline std::string U16(uint16_t v) { return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }
inline std::string U32(uint32_t v) { return U16(static_cast<uint16_t>(v)) + U16(static_cast<uint16_t>(v >> 16)); }

// One RIFF chunk; pads an odd body with a zero byte unless told not to.
inline std::string Chunk(const std::string& id, const std::string& body, bool pad = true) {
    std::string chunk = id + U32(static_cast<uint32_t>(body.size())) + body;
    if (pad && body.size() % 2 == 1) chunk += '\0';
    return chunk;
}

inline std::string FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    return U16(tag) + U16(channels) + U32(rate) + U32(rate * block) + U16(block) + U16(bits);
}

// The 40-byte extensible format body with a PCM sub-format.
inline std::string ExtensibleFormatBody(uint16_t channels, uint32_t rate, uint16_t bits) {
    static const char kPcmSubFormat[16] = {1,    0,    0,
                                           0,    0,    0,
                                           0x10, 0,    static_cast<char>(0x80),
                                           0,    0,    static_cast<char>(0xAA),
                                           0,    0x38, static_cast<char>(0x9B),
                                           0x71};
    return FormatBody(0xFFFE, channels, rate, bits) + U16(22) + U16(bits) + U32(channels == 2 ? 3 : 4) +
           std::string(kPcmSubFormat, 16);
}

inline std::string Riff(const std::string& chunks) {
    return "RIFF" + U32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

inline std::string Pcm16(const std::vector<int16_t>& samples) {
    std::string bytes;
    for (int16_t s : samples) bytes += U16(static_cast<uint16_t>(s));
    return bytes;
}

// A plain 16-bit PCM WAV file.
inline std::string Wav16(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate) {
    return Riff(Chunk("fmt ", FormatBody(1, channels, rate, 16)) + Chunk("data", Pcm16(samples)));
}

// A sine of the given frequency and peak (full scale 1.0), the same on every channel.
inline std::vector<int16_t> Sine(double frequency, double peak, uint32_t rate, size_t frames, int channels = 1) {
    std::vector<int16_t> samples;
    for (size_t i = 0; i < frames; ++i) {
        auto value = static_cast<int16_t>(std::lround(peak * 32767.0 * std::sin(2 * M_PI * frequency * i / rate)));
        for (int c = 0; c < channels; ++c) samples.push_back(value);
    }
    return samples;
}

inline std::span<const uint8_t> Bytes(const std::string& file) {
    return {reinterpret_cast<const uint8_t*>(file.data()), file.size()};
}

// A file in memory behind the four stream callbacks, counting how it is used.
struct CallbackFile {
    std::string bytes;
    size_t position = 0;
    std::atomic<int> closes{0};

    explicit CallbackFile(std::string content) : bytes(std::move(content)) {}

    static Platform::AudioFileCallbacks Callbacks() {
        Platform::AudioFileCallbacks callbacks;
        callbacks.close = [](void* user) { static_cast<CallbackFile*>(user)->closes++; };
        callbacks.length = [](void* user) -> uint64_t { return static_cast<CallbackFile*>(user)->bytes.size(); };
        callbacks.read = [](void* buffer, size_t count, void* user) -> size_t {
            auto* file = static_cast<CallbackFile*>(user);
            size_t n = std::min(count, file->bytes.size() - file->position);
            std::memcpy(buffer, file->bytes.data() + file->position, n);
            file->position += n;
            return n;
        };
        callbacks.seek = [](uint64_t offset, void* user) {
            auto* file = static_cast<CallbackFile*>(user);
            if (offset > file->bytes.size()) {
                file->position = file->bytes.size();
                return false;
            }
            file->position = static_cast<size_t>(offset);
            return true;
        };
        return callbacks;
    }
};

inline std::vector<float> Mix(Platform::AudioDevice& device, size_t frames) {
    std::vector<float> stereo(frames * 2);
    device.Mix(stereo);
    return stereo;
}

// Root mean square of one side (0 left, 1 right) over a range of frames.
inline double Rms(const std::vector<float>& stereo, int side, size_t first, size_t count) {
    double sum = 0;
    for (size_t i = first; i < first + count; ++i) sum += double{stereo[2 * i + side]} * stereo[2 * i + side];
    return std::sqrt(sum / static_cast<double>(count));
}

inline float Peak(const std::vector<float>& stereo, size_t first, size_t count) {
    float peak = 0;
    for (size_t i = 2 * first; i < 2 * (first + count); ++i) peak = std::max(peak, std::fabs(stereo[i]));
    return peak;
}

}  // namespace AudioTest
