// Arbitrary bytes as the seek table beside a valid video: the video is opened and sought
// to several times, each seek decoding from wherever the table points.
#include <cstddef>
#include <cstdint>

#include "engine/core/Error.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/FuzzVideo.h"
#include "tools/VideoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    static const bool videoWritten = [] {
        const auto clip = FuzzVideo();
        folder.Write("clip.ogv", reinterpret_cast<const uint8_t*>(clip.video.data()), clip.video.size());
        return true;
    }();
    (void)videoWritten;
    folder.Write("clip.vkf", data, size);
    try {
        GameTools::VideoFile video("clip.ogv");
        for (double time : {0.0, 0.35, -1.0, 0.8, 50.0, 0.1}) {
            video.Seek(time);
            video.DecodeUntil(false, time + 0.2);
        }
    } catch (const CorvaneEngine::Error&) {}
    return 0;
}
