#include "platform/render/FastRasterizer.h"

namespace Platform {

FastRasterizer::FastRasterizer(SimdLevel simd) : simd_(simd) {}

bool FastRasterizer::Prepare(const DrawState&) {
    return false;
}

bool FastRasterizer::Draw(const TriangleSetup&, const DrawState&, const RenderTarget&) {
    return false;
}

}  // namespace Platform
