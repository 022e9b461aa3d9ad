// Arbitrary bytes as an Ogg Theora video, with a seek table of three points beside it:
// opened, decoded frame by frame and up to times, and sought. Engine errors are caught.
// Inputs whose first Theora header announces frames of more than 2048 × 2048 pixels are
// skipped: the decoder library sizes its reference frames from the header.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "authoring/VideoWriter.h"
#include "engine/core/Error.h"
#include "fuzz/FuzzFile.h"
#include "tools/VideoFile.h"

namespace {

bool AnnouncesHugeFrames(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t header = bytes.find("\x80theora");
    if (header == std::string_view::npos || header + 14 > size) return false;
    const uint32_t columns = uint32_t{data[header + 10]} << 8 | data[header + 11];
    const uint32_t rows = uint32_t{data[header + 12]} << 8 | data[header + 13];
    return uint64_t{columns} * rows * 256 > 2048u * 2048u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    static const bool seekTableWritten = [] {
        const std::string table = Authoring::VideoWriter::SeekFileBytes({{0, 0.0f}, {120, 0.4f}, {5000, 0.8f}});
        folder.Write("clip.vkf", reinterpret_cast<const uint8_t*>(table.data()), table.size());
        return true;
    }();
    (void)seekTableWritten;
    if (AnnouncesHugeFrames(data, size)) return 0;
    folder.Write("clip.ogv", data, size);
    try {
        GameTools::VideoFile video("clip.ogv");
        video.Start();
        for (int frame = 0; frame < 3; ++frame) video.DecodeUntil(true, 0.0);
        video.DecodeUntil(false, 0.5);
        video.Seek(0.45);
        video.DecodeUntil(false, 0.6);
        video.Seek(100.0);
        video.DecodeUntil(false, 1.0);
        video.Seek(0.0);
        video.speed = 2.0f;
        video.DecodeUntil(false, 1.0);
    } catch (const CorvaneEngine::Error&) {}
    return 0;
}
