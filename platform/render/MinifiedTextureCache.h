#pragma once

#include "platform/render/DeviceTexture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

// Smaller copies of textures for draws that show a texture smaller than it is. Sampling the
// full texture at a step of more than one texel a pixel skips texels, so strokes one texel
// thin (the letters of small text) can fall between the samples and vanish. A copy of the
// drawn size in which every texel is the area average of the texels it covers keeps each
// stroke in the picture. Copies are found again by the texture's content stamp and size, so
// a changed texture is never served a stale copy. A texture whose content changes from one
// scene to the next (a video) gets no copies: a copy a scene would cost far more than the draw.
class MinifiedTextureCache {
public:
    // The area average of `source`'s level 0 at `width` x `height` (each at most the source's
    // side), colours weighted by alpha so that transparent texels lend no colour.
    static std::vector<uint32_t> AreaAverage(const DeviceTexture& source, uint32_t width, uint32_t height);

    // The copy of `source` at that size: made now when it is not kept yet. Null when the copy
    // cannot be made, or `source` changed in each of its last two scenes.
    std::shared_ptr<DeviceTexture> Find(const DeviceTexture& source, uint32_t width, uint32_t height);

    // Called as a scene begins: content changes are counted once a scene.
    void BeginScene() { ++scene_; }

    static constexpr size_t kKeptCopies = 64;
    static constexpr uint64_t kMaxKeptTexels = uint64_t{16} << 20;

private:
    struct Copy {
        uint64_t stamp = 0;
        uint32_t width = 0, height = 0;
        uint64_t lastUse = 0;
        std::shared_ptr<DeviceTexture> texture;
    };

    // What was last seen of a texture drawn smaller: its content and the scene it was drawn in.
    struct Sighting {
        uint64_t identity = 0;  // the texture's, never its address: a freed one's may be reused
        uint64_t stamp = 0;
        uint64_t scene = 0;
        int changedScenes = 0;  // scenes in a row that drew it with content new to that scene
    };

    bool ChangesEveryScene(const DeviceTexture& source);
    void MakeRoom(uint64_t texels);

    static constexpr size_t kKeptSightings = 256;

    std::vector<Copy> copies_;
    std::vector<Sighting> sightings_;
    uint64_t uses_ = 0;
    uint64_t scene_ = 0;
};

}  // namespace Platform
