#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/IVertexBuffer.h"

namespace CorvaneEngine {
class IndexBuffer;
class VertexBuffer;
}  // namespace CorvaneEngine

namespace SceneTools {

// The kit's particle vertices in memory, with the engine buffers they are drawn from: a
// dynamic coloured vertex buffer of the same count and an index buffer of two triangles
// per quad (e, e + 1, e + 2, e + 2, e + 1, e + 3 for the quad's first vertex e).
class EmberVertexBuffer : public EmberParticles::EmberGraphics::IVertexBuffer {
public:
    EmberVertexBuffer(int vertexCount, int vertexSize, int formatCode);
    ~EmberVertexBuffer() override;
    EmberVertexBuffer(const EmberVertexBuffer&) = delete;
    EmberVertexBuffer& operator=(const EmberVertexBuffer&) = delete;

    int OnDeviceLost() override { return 0; }
    int OnDeviceReset() override { return 0; }
    int Lock() override { return 0; }
    int Unlock() override { return 0; }
    void* GetData() override { return vertices_.data(); }

    // Writes quads [firstQuad, firstQuad + quadCount) of the kit's 28-byte screen vertices
    // (corners top-left, top-right, bottom-right, bottom-left) as engine vertices 0, 2, 3, 1
    // of the quad: y negated, z 0, the colour's alpha byte times `alpha`. With
    // `skipTransparent`, quads whose four alpha bytes come out 0 are left out and the others
    // close up from `firstQuad` on, in order. Returns the quads written.
    int ConvertVertices(int firstQuad, int quadCount, float alpha, bool skipTransparent = false);

    int GetVertexCount() const { return vertexCount_; }
    int GetVertexSize() const { return vertexSize_; }
    int GetFormatCode() const { return formatCode_; }
    CorvaneEngine::VertexBuffer* GetEngineVertices() const { return engineVertices_.get(); }
    CorvaneEngine::IndexBuffer* GetEngineIndices() const { return engineIndices_.get(); }

private:
    std::vector<unsigned char> vertices_;
    int vertexCount_;
    int vertexSize_;
    int formatCode_;
    std::unique_ptr<CorvaneEngine::VertexBuffer> engineVertices_;
    std::unique_ptr<CorvaneEngine::IndexBuffer> engineIndices_;
};

}  // namespace SceneTools
