#pragma once

#include <cstdint>

namespace GameTools {

// One entry of a video's seek table: where reading restarts in the video file and the
// time base of the frames decoded after a restart there.
struct VideoSeekPoint {
    // Bytes a point takes in the seek file.
    static constexpr uint32_t kFileSize = 20;

    uint32_t offset = 0;
    uint32_t reserved = 0;
    double extra = 0.0;  // kept with the entry, read by nothing
    float time = 0.0f;   // seconds
};

}  // namespace GameTools
