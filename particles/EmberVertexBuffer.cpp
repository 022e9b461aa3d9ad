/*
 * Holds particle vertices in the kit's layout and converts them to the engine's. The kit's
 * vertices sit in the memory that GetData exposes; ConvertVertices rewrites a range of quads into
 * the engine vertex buffer and returns how many it wrote. The index buffer is filled once, in the
 * constructor, as every quad uses the same pattern. Without a render system both engine buffers
 * stay null and conversion returns 0.
 */
#include "particles/EmberVertexBuffer.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"

namespace SceneTools {

namespace {

// The kit's pre-transformed vertex.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

// Engine vertex of each kit corner.
constexpr int kEngineCorner[4] = {0, 2, 3, 1};

}  // namespace

EmberVertexBuffer::EmberVertexBuffer(int vertexCount, int vertexSize, int formatCode)
    : vertices_(static_cast<size_t>(std::max(vertexCount, 0)) * static_cast<size_t>(std::max(vertexSize, 0))),
      vertexCount_(std::max(vertexCount, 0)),
      vertexSize_(vertexSize),
      formatCode_(formatCode) {
    CorvaneEngine::RenderSystem* renderSystem = CorvaneEngine::RenderSystem::Instance();
    if (renderSystem == nullptr) return;
    const auto count = static_cast<uint32_t>(vertexCount_);
    engineVertices_ = renderSystem->CreateVertexBuffer(true, true, count);
    const uint32_t quads = count / 4;
    std::vector<uint32_t> indices;
    indices.reserve(static_cast<size_t>(quads) * 6);
    for (uint32_t quad = 0; quad < quads; ++quad) {
        const uint32_t e = quad * 4;
        // With the corners reordered by kEngineCorner, the triangles are top-left, bottom-left,
        // top-right and top-right, bottom-left, bottom-right, so the two tables must change
        // together. Quad 1 gets 4, 5, 6, 6, 5, 7.
        for (const uint32_t offset : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(e + offset);
    }
    engineIndices_ = renderSystem->CreateIndexBuffer(false, quads * 6);
    engineIndices_->SetData(quads * 6, indices.data());
}

EmberVertexBuffer::~EmberVertexBuffer() = default;

int EmberVertexBuffer::ConvertVertices(int firstQuad, int quadCount, float alpha, bool skipTransparent) {
    if (engineVertices_ == nullptr || vertexSize_ != static_cast<int>(sizeof(ScreenVertex))) return 0;
    const int quads = vertexCount_ / 4;
    firstQuad = std::clamp(firstQuad, 0, quads);
    // With 10 quads, a request for 5 from quad 8 is cut to 2.
    quadCount = std::clamp(quadCount, 0, quads - firstQuad);
    if (quadCount == 0) return 0;
    // Written so that a NaN alpha fails the comparison and becomes 0.
    alpha = alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f;
    auto* out = reinterpret_cast<CorvaneEngine::ColoredVertex*>(
        engineVertices_->Lock(static_cast<uint32_t>(firstQuad) * 4, static_cast<uint32_t>(quadCount) * 4));
    if (out == nullptr) return 0;
    const unsigned char* in = vertices_.data() + static_cast<size_t>(firstQuad) * 4 * sizeof(ScreenVertex);
    int written = 0;
    for (int quad = 0; quad < quadCount; ++quad, in += 4 * sizeof(ScreenVertex)) {
        ScreenVertex kit[4];
        std::memcpy(kit, in, sizeof(kit));
        uint32_t colors[4];
        bool seen = false;
        for (int corner = 0; corner < 4; ++corner) {
            // The product is truncated: 200 at 0.5 gives 100, but 1 at 0.5 gives 0 and counts as
            // transparent.
            const auto alphaByte = static_cast<uint32_t>(static_cast<float>(kit[corner].color >> 24) * alpha);
            colors[corner] = (kit[corner].color & 0x00FFFFFFu) | (std::min(alphaByte, 255u) << 24);
            seen = seen || (colors[corner] >> 24) != 0;
        }
        // The output pointer stays where it is, so the next visible quad takes this place; locked
        // quads past the returned count are not written.
        if (skipTransparent && !seen) continue;
        for (int corner = 0; corner < 4; ++corner) {
            out[kEngineCorner[corner]] = CorvaneEngine::ColoredVertex{
                kit[corner].x, -kit[corner].y, 0, 0, 0, 1, colors[corner], kit[corner].u, kit[corner].v};
        }
        out += 4;
        ++written;
    }
    engineVertices_->Unlock();
    return written;
}

}  // namespace SceneTools
