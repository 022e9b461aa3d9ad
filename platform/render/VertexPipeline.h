#pragma once

#include "platform/render/RasterTypes.h"

#include <cstdint>

namespace Platform {

// The device's vertex stage: transform to clip space, fixed-function colour, texture
// coordinate transforms, and clipping of triangles against the clip volume.
class VertexPipeline {
public:
    // Most vertices a clipped triangle can have (3 + one per clip plane).
    static constexpr int kMaxClippedVertices = 3 + 7;

    // Processes `count` vertices `state.stride` bytes apart.
    static void Process(const DrawState& state, const uint8_t* vertices, uint32_t count, ClipVertex* out);

    // Whether a vertex lies inside every clip plane (so a triangle of such vertices needs no clipping).
    static bool InsideClipVolume(const ClipVertex& v, float guard);

    // Clips a triangle against near (z >= 0), far (z <= w), w > 0 and a guard band
    // |x|, |y| <= guard * w. Writes the polygon's vertices to `polygon` (pointers into the
    // inputs or into `scratch`) and returns how many there are: 0 when nothing is left.
    static int ClipTriangle(const ClipVertex* a, const ClipVertex* b, const ClipVertex* c, float guard, int stageCount,
                            ClipVertex scratch[kMaxClippedVertices * 2],
                            const ClipVertex* polygon[kMaxClippedVertices]);
};

}  // namespace Platform
