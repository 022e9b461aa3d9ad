/*
 * Cuts a model's triangles to a box given in world space and leaves the result in new vertex and
 * index buffers for the caller to take. ClipModel picks one of two ways: a quad whose corners are
 * all at 0 or 1 just has its edges moved in, and other geometry is cut triangle by triangle. Both
 * first bring the box into the model's own space with ComputeLocalBox, so the vertices are never
 * transformed. Only x and y are clipped. The work vectors are members, so each clip overwrites the
 * previous result.
 */
#include "engine/graphics/ClipRegion.h"

#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/VertexBuffer.h"

#include <algorithm>
#include <array>

namespace CorvaneEngine {

namespace {

// One side of the box: the half-plane x ≥ bound, x ≤ bound, y ≥ bound or y ≤ bound.
struct BoxSide {
    bool onX;
    float bound;
    bool keepAbove;

    // Positive on the kept side, 0 on the line and negative outside, whichever way the side faces.
    float Distance(const ColoredVertex& v) const {
        float coordinate = onX ? v.x : v.y;
        return keepAbove ? coordinate - bound : bound - coordinate;
    }
};

// The point at t along s→e; the colour is the start's.
ColoredVertex Crossing(const ColoredVertex& s, const ColoredVertex& e, float t, const BoxSide& side) {
    auto along = [t](float a, float b) { return a + t * (b - a); };
    // The clipped coordinate is then set to the bound itself, so rounding cannot leave the point
    // slightly off the line.
    ColoredVertex point{along(s.x, e.x),   along(s.y, e.y), along(s.z, e.z), along(s.nx, e.nx), along(s.ny, e.ny),
                        along(s.nz, e.nz), s.color,         along(s.u, e.u), along(s.v, e.v)};
    (side.onX ? point.x : point.y) = side.bound;
    return point;
}

// Sutherland-Hodgman: the part of the polygon on the kept side, in polygon order. A vertex on
// the side's line is kept and makes no crossing of its own.
void ClipAgainst(const std::vector<ColoredVertex>& polygon, std::vector<ColoredVertex>& clipped, const BoxSide& side) {
    // The output is cleared before the input is read, so the two vectors must be different ones.
    clipped.clear();
    size_t count = polygon.size();
    for (size_t i = 0; i < count; ++i) {
        const ColoredVertex& start = polygon[i];
        // The modulo closes the polygon by joining the last vertex to the first.
        const ColoredVertex& end = polygon[(i + 1) % count];
        float startDistance = side.Distance(start);
        float endDistance = side.Distance(end);
        if (startDistance >= 0) clipped.push_back(start);
        if ((startDistance > 0 && endDistance < 0) || (startDistance < 0 && endDistance > 0)) {
            // The distances have opposite signs here, so the divisor is not 0 and t lies between 0
            // and 1. For a left side at 0, an edge from x = -1 to x = 3 has distances -1 and 3,
            // which gives t = 0.25 and x = 0.
            clipped.push_back(Crossing(start, end, startDistance / (startDistance - endDistance), side));
        }
    }
}

bool IsUnitCoordinate(float value) { return value == 0.0f || value == 1.0f; }

}  // namespace

ClipRegion::ClipRegion(const Transform& transform) : transform_(transform) {}

ClipRegion::~ClipRegion() = default;

// Points on the edges count as inside, and z is not tested.
bool ClipRegion::ContainsPoint(float x, float y) const {
    return transform_.worldMin.x <= x && x <= transform_.worldMax.x && transform_.worldMin.y <= y &&
           y <= transform_.worldMax.y;
}

// Ownership moves to the caller, so a second call gives null until another clip makes a new
// buffer.
std::unique_ptr<VertexBuffer> ClipRegion::TakeClippedVertexBuffer() { return std::move(clippedVertexBuffer_); }

std::unique_ptr<IndexBuffer> ClipRegion::TakeClippedIndexBuffer() { return std::move(clippedIndexBuffer_); }

// Finds the box, aligned to the model's axes, that encloses the region in model space. For a model
// scaled by 100 and moved to x = 50, a world range of 75 to 120 becomes 0.25 to 0.7. When the
// matrix has no inverse it returns false and leaves the local box as it was, so callers must not
// use the box then.
bool ClipRegion::ComputeLocalBox(const Matrix4& worldMatrix) {
    Matrix4 inverse;
    if (!InvertMatrix4(worldMatrix, inverse)) return false;
    // Every corner of the box: a mirrored or rotated model turns corners over.
    const Vector3& low = transform_.worldMin;
    const Vector3& high = transform_.worldMax;
    Vector3 minimum{1e30f, 1e30f, 1e30f};
    Vector3 maximum{-1e30f, -1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the number choose low or high for x, y and z: corner 5 is high x, low
        // y, high z.
        Vector3 world{(corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z};
        Vector3 local = inverse.TransformPoint(world);
        minimum = Vector3{std::min(minimum.x, local.x), std::min(minimum.y, local.y), std::min(minimum.z, local.z)};
        maximum = Vector3{std::max(maximum.x, local.x), std::max(maximum.y, local.y), std::max(maximum.z, local.z)};
    }
    localMinimum_ = minimum;
    localMaximum_ = maximum;
    return true;
}

bool ClipRegion::ClipModel(const Matrix4& worldMatrix, bool strip, VertexBuffer& vertices, IndexBuffer& indices) {
    // The colour check must come before the cast below, which is valid only for buffers laid out
    // as ColoredVertex.
    if (!vertices.IsColoured() || RenderSystem::Instance() == nullptr) return false;
    uint32_t count = vertices.GetVertexCount();
    ColoredVertex* source = reinterpret_cast<ColoredVertex*>(vertices.Lock(0, count));
    bool unitQuad = std::all_of(source, source + count,
                                [](const ColoredVertex& v) { return IsUnitCoordinate(v.x) && IsUnitCoordinate(v.y); });
    // The lock ends before either path runs, because ClipGeometry locks the same buffer again.
    vertices.Unlock();
    if (unitQuad) {
        ClipUnitQuad(worldMatrix, strip, vertices, indices);
    } else {
        ClipGeometry(worldMatrix, strip, vertices, indices);
    }
    return true;
}

// Moves the quad's edges in to the local box and keeps its vertex count and indices, so the strip
// flag carries over unchanged. Texture coordinates are cut by the same bounds, which fits a quad
// whose u runs with x and v with y. The source buffers stay untouched because the work is done on
// clones.
void ClipRegion::ClipUnitQuad(const Matrix4& worldMatrix, bool strip, const VertexBuffer& vertices,
                              const IndexBuffer& indices) {
    strip_ = strip;
    bool invertible = ComputeLocalBox(worldMatrix);
    RenderSystem* renderSystem = RenderSystem::Instance();
    clippedVertexBuffer_ = renderSystem->CloneVertexBuffer(vertices);
    clippedIndexBuffer_ = renderSystem->CloneIndexBuffer(indices);

    float x0 = localMinimum_.x, x1 = localMaximum_.x;
    float y0 = localMinimum_.y, y1 = localMaximum_.y;
    uint32_t count = clippedVertexBuffer_->GetVertexCount();
    ColoredVertex* quad = reinterpret_cast<ColoredVertex*>(clippedVertexBuffer_->Lock(0, count));
    // A box wholly to one side of the quad counts as a miss. The tests on the bounds are not
    // reached without an inverse, since the bounds were not set by this call.
    bool missed = !invertible || (x0 < 0 && x1 < 0) || (x0 > 1 && x1 > 1) || (y0 < 0 && y1 < 0) || (y0 > 1 && y1 > 1);
    for (uint32_t i = 0; i < count; ++i) {
        ColoredVertex& v = quad[i];
        // With every corner at 0, the steps below move them all alike, so a missed quad ends as a
        // single point.
        if (missed) v.x = v.y = v.u = v.v = 0;
        if (!invertible) continue;  // collapsed to a point: nothing is drawn
        if (v.x == 0) {
            // With a local box from 0.25 to 0.7, the corner at x = 0 and u = 0 moves to 0.25 in
            // both, and the one at 1 moves to 0.7.
            v.u = std::max(v.u, x0);
            v.x = std::max(v.x, x0);
        } else if (v.x == 1) {
            v.u = std::min(v.u, x1);
            v.x = std::min(v.x, x1);
        }
        if (v.y == 0) {
            v.v = std::max(v.v, y0);
            v.y = std::max(v.y, y0);
        } else if (v.y == 1) {
            v.v = std::min(v.v, y1);
            v.y = std::min(v.y, y1);
        }
    }
    clippedVertexBuffer_->Unlock();
}

void ClipRegion::ClipGeometry(const Matrix4& worldMatrix, bool strip, VertexBuffer& vertices,
                              const IndexBuffer& indices) {
    // The output is a triangle list even when the input was a strip, because AppendFan writes
    // three indices for each triangle.
    strip_ = false;
    bool invertible = ComputeLocalBox(worldMatrix);
    clippedVertices_.clear();
    clippedIndices_.clear();

    uint32_t vertexCount = vertices.GetVertexCount();
    const ColoredVertex* source = reinterpret_cast<const ColoredVertex*>(vertices.Lock(0, vertexCount));
    uint32_t indexCount = indices.GetCount();
    // In a strip each index starts a triangle with the two after it, so 5 indices give 3
    // triangles; in a list, 7 indices give 2 and the last is left over. The alternating winding of
    // a strip needs no care here, as AppendFan sets the order anew.
    uint32_t step = strip ? 1 : 3;
    for (uint32_t i = 0; invertible && i + 2 < indexCount; i += step) {
        uint32_t a = indices.GetIndex(i), b = indices.GetIndex(i + 1), c = indices.GetIndex(i + 2);
        // An index beyond the vertex buffer drops its triangle, so the read below stays within the
        // locked vertices.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        ClipTriangle(source[a], source[b], source[c]);
    }
    vertices.Unlock();

    RenderSystem* renderSystem = RenderSystem::Instance();
    auto clippedCount = static_cast<uint32_t>(clippedVertices_.size());
    clippedVertexBuffer_ = renderSystem->CreateVertexBuffer(true, true, clippedCount);
    std::copy(clippedVertices_.begin(), clippedVertices_.end(),
              reinterpret_cast<ColoredVertex*>(clippedVertexBuffer_->Lock(0, clippedCount)));
    clippedVertexBuffer_->Unlock();
    clippedIndexBuffer_ = renderSystem->CreateIndexBuffer(true, static_cast<uint32_t>(clippedIndices_.size()));
    clippedIndexBuffer_->SetData(static_cast<uint32_t>(clippedIndices_.size()), clippedIndices_.data());
}

void ClipRegion::ClipTriangle(const ColoredVertex& a, const ColoredVertex& b, const ColoredVertex& c) {
    // The box's sides in the order left, top, right, bottom.
    const std::array<BoxSide, 4> sides{BoxSide{true, localMinimum_.x, true}, BoxSide{false, localMaximum_.y, false},
                                       BoxSide{true, localMaximum_.x, false}, BoxSide{false, localMinimum_.y, true}};
    // Each pass reads polygon_, writes scratch_ and swaps them, so the next side cuts what the
    // last one left. Fewer than 3 vertices means nothing with an area remains, and nothing is
    // appended.
    polygon_.assign({a, b, c});
    for (const BoxSide& side : sides) {
        ClipAgainst(polygon_, scratch_, side);
        polygon_.swap(scratch_);
        if (polygon_.size() < 3) return;
    }
    AppendFan(polygon_.data(), polygon_.size());
}

// Splits a convex polygon of at least 3 vertices into triangles that share its first vertex. Five
// vertices appended at base 10 give the triangles 10, 11, 12, then 10, 12, 13 and 10, 13, 14, each
// with its last two indices swapped if it turns clockwise.
void ClipRegion::AppendFan(const ColoredVertex* polygon, size_t count) {
    auto base = static_cast<uint32_t>(clippedVertices_.size());
    clippedVertices_.push_back(polygon[0]);
    clippedVertices_.push_back(polygon[1]);
    for (uint32_t j = 1; j + 1 < count; ++j) {
        clippedIndices_.push_back(base);
        // Appended before the references below are taken, because growing the vector could
        // invalidate them.
        clippedVertices_.push_back(polygon[j + 1]);
        // Every triangle turns counter-clockwise in x and y.
        const ColoredVertex& v0 = clippedVertices_[base];
        const ColoredVertex& a = clippedVertices_[base + j];
        const ColoredVertex& b = clippedVertices_[base + j + 1];
        // The cross product of the two edges from v0: with v0 at (0, 0), a at (1, 0) and b at (0,
        // 1) it is 1, which is counter-clockwise and keeps the order.
        float turn = (b.y - v0.y) * (a.x - v0.x) - (a.y - v0.y) * (b.x - v0.x);
        if (turn > 0) {
            clippedIndices_.push_back(base + j);
            clippedIndices_.push_back(base + j + 1);
        } else {
            clippedIndices_.push_back(base + j + 1);
            clippedIndices_.push_back(base + j);
        }
    }
}

}  // namespace CorvaneEngine
