#pragma once

#include <cstdint>
#include <vector>

namespace Authoring {

// Sound as interleaved float samples from -1 to 1.
struct PcmBuffer {
    uint32_t rate = 44100;
    uint32_t channels = 2;
    std::vector<float> samples;

    size_t Frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

}  // namespace Authoring
