// Arbitrary bytes as a sprite movement file, read for a material of 0, 1 and 12 frames,
// and the bytes after the header as one point track.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "fuzz/FuzzFile.h"
#include "tools/SpriteMovementFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    folder.Write("bird.mvf", data, size);
    for (uint32_t frames : {0u, 1u, 12u}) {
        try {
            GameTools::SpriteMovementFile file;
            file.Read("bird.mvf", frames);
            if (file.positions.size() != frames || file.sizes.size() != frames) std::abort();
        } catch (const CorvaneEngine::Error&) {}
    }
    try {
        CorvaneEngine::FileBinary file("bird.mvf", GameTools::SpriteMovementFile::kReadBuffer);
        std::vector<CorvaneEngine::Vector2> points;
        GameTools::SpriteMovementFile::ReadPointTrack(file, points, u"bird.mvf");
    } catch (const CorvaneEngine::Error&) {}
    return 0;
}
