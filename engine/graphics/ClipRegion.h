#pragma once

#include "engine/core/Matrix4.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Vertex.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace CorvaneEngine {

class IndexBuffer;
class VertexBuffer;

// An axis-aligned box, in the space models are placed in by their world matrix, that the
// geometry of a model is cut to on the processor before it is drawn (scroll areas and
// sprites of the GUI). Only coloured geometry is cut. A unit quad (x and y of every vertex 0
// or 1, every GUI rectangle) is cut by moving its edges and texture coordinates inward; any
// other geometry is clipped triangle by triangle and drawn as a new triangle list.
class ClipRegion {
public:
    explicit ClipRegion(const Transform& transform);
    ~ClipRegion();
    ClipRegion(const ClipRegion&) = delete;
    ClipRegion& operator=(const ClipRegion&) = delete;

    // Whether the world point lies in the box in x and y (edges included).
    bool ContainsPoint(float x, float y) const;

    // Cuts the geometry of a model drawn with `worldMatrix` (`strip`: its indices form a
    // triangle strip). Uncoloured geometry is not cut and the last results stay. False only
    // for uncoloured geometry (or without a render system to make the buffers).
    bool ClipModel(const Matrix4& worldMatrix, bool strip, VertexBuffer& vertices, IndexBuffer& indices);

    // The last cut's geometry and whether it is a strip (the region keeps it until taken).
    VertexBuffer* GetClippedVertexBuffer() const { return clippedVertexBuffer_.get(); }
    IndexBuffer* GetClippedIndexBuffer() const { return clippedIndexBuffer_.get(); }
    bool IsClippedStrip() const { return strip_; }
    // Hands the last cut's buffers to the model that draws them.
    std::unique_ptr<VertexBuffer> TakeClippedVertexBuffer();
    std::unique_ptr<IndexBuffer> TakeClippedIndexBuffer();

    const Transform& GetTransform() const { return transform_; }
    // Moves the box (a scroll area that moved); the next cut uses it.
    void SetTransform(const Transform& transform) { transform_ = transform; }
    // The box in the last cut model's own space; only x and y are used.
    const Vector3& GetLocalMinimum() const { return localMinimum_; }
    const Vector3& GetLocalMaximum() const { return localMaximum_; }

private:
    // The box in the model's space, sorted per axis. False for a matrix without inverse:
    // such a model is flattened to nothing and everything counts as cut away.
    bool ComputeLocalBox(const Matrix4& worldMatrix);
    void ClipUnitQuad(const Matrix4& worldMatrix, bool strip, const VertexBuffer& vertices, const IndexBuffer& indices);
    void ClipGeometry(const Matrix4& worldMatrix, bool strip, VertexBuffer& vertices, const IndexBuffer& indices);
    void ClipTriangle(const ColoredVertex& a, const ColoredVertex& b, const ColoredVertex& c);
    void AppendFan(const ColoredVertex* polygon, size_t count);

    Transform transform_;
    std::vector<ColoredVertex> clippedVertices_;
    std::vector<uint32_t> clippedIndices_;
    std::vector<ColoredVertex> polygon_;  // the triangle being cut, and a second list for each pass
    std::vector<ColoredVertex> scratch_;
    std::unique_ptr<VertexBuffer> clippedVertexBuffer_;
    std::unique_ptr<IndexBuffer> clippedIndexBuffer_;
    Vector3 localMinimum_;
    Vector3 localMaximum_;
    bool strip_ = false;
};

}  // namespace CorvaneEngine
