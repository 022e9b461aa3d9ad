/*
 * Clips models against a box given in world space and checks the vertices and indices that come
 * out. The fixture starts a render system on a recording device and fills vertices_ and indices_
 * with a quad or a triangle list. A test hands both to ClipModel with a world matrix and a strip
 * flag, then reads the result from buffers held by the region, in the model's own space. Unit
 * quads come back as a strip of four corners, while other models come back as triangle lists.
 */
#include "engine/graphics/ClipRegion.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"
#include "tests/engine/graphics/GraphicsTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace GraphicsTest;
using CorvaneEngine::ClipRegion;
using CorvaneEngine::ColoredVertex;
using CorvaneEngine::Matrix4;
using CorvaneEngine::Transform;
using CorvaneEngine::Vector3;

Transform Box(float x0, float y0, float x1, float y1) { return Transform::FromBox({x0, y0, 0}, {x1, y1, 0}); }

class ClipRegionTest : public ::testing::Test {
protected:
    // Start installs the render system in its global holder, so this pointer stays valid only as
    // long as environment_ lives.
    void SetUp() override { renderSystem_ = &environment_.Start(); }

    void MakeUnitQuad() { GraphicsTest::MakeUnitQuad(*renderSystem_, vertices_, indices_); }

    // Numbers the corners 0, 1, 2 and so on without sharing any, so each run of three is one
    // triangle.
    void MakeTriangles(const std::vector<ColoredVertex>& corners) {
        vertices_ = renderSystem_->CreateVertexBuffer(false, true, static_cast<uint32_t>(corners.size()));
        std::copy(corners.begin(), corners.end(), vertices_->ColoredVertices());
        std::vector<uint32_t> list(corners.size());
        for (uint32_t i = 0; i < list.size(); ++i) list[i] = i;
        indices_ = renderSystem_->CreateIndexBuffer(false, static_cast<uint32_t>(list.size()));
        indices_->SetData(static_cast<uint32_t>(list.size()), list.data());
    }

    // Copies the vertices out, so the result survives a later ClipModel. It needs a region that
    // still holds its clipped buffer, because the pointer is used without a null check.
    std::vector<ColoredVertex> ClippedVertices(const ClipRegion& region) const {
        CorvaneEngine::VertexBuffer* clipped = region.GetClippedVertexBuffer();
        return {clipped->ColoredVertices(), clipped->ColoredVertices() + clipped->GetVertexCount()};
    }

    // Declared before the buffers on purpose: members are destroyed in reverse order, so the
    // buffers go before the render system that created them.
    GraphicsTestEnvironment environment_;
    CorvaneEngine::RenderSystem* renderSystem_ = nullptr;
    std::unique_ptr<CorvaneEngine::VertexBuffer> vertices_;
    std::unique_ptr<CorvaneEngine::IndexBuffer> indices_;
};

struct UnitQuadCase {
    const char* name;
    Matrix4 world;
    Transform box;
    // The order is both x values, then both y values, unlike Box, which takes x0, y0, x1, y1.
    float x0, x1, y0, y1;  // where the quad's corners end, in its own space
};

TEST_F(ClipRegionTest, UnitQuadsMoveTheirEdgesAndCoordinatesInward) {
    // The box is carried into the quad's space and limited to 0..1. For the placed quad, x runs
    // from (35 - 10) / 100 = 0.25 to (60 - 10) / 100 = 0.5, and y from (0 - 20) / 50 = -0.4,
    // limited to 0, to (45 - 20) / 50 = 0.5. For the mirrored quad, x gives (-20 - 110) / -100 =
    // 1.3 and (40 - 110) / -100 = 0.7, which sort to 0.7 and 1.3 and end as 0.7 and 1.
    const UnitQuadCase cases[] = {
        {"box covering the quad", Matrix4(), Box(-1, -1, 2, 2), 0, 1, 0, 1},
        {"box over the right part", Matrix4(), Box(0.25f, -1, 2, 0.5f), 0.25f, 1, 0, 0.5f},
        {"placed quad", Placement(10, 20, 100, 50), Box(35, 0, 60, 45), 0.25f, 0.5f, 0, 0.5f},
        // Mirrored in x: the box's corners come out the other way round and are sorted.
        {"mirrored quad", Placement(110, 20, -100, 50), Box(-20, 0, 40, 100), 0.7f, 1, 0, 1},
        // Wholly to the right: everything collapses to one point, which draws nothing.
        {"box to the right", Matrix4(), Box(1.5f, 0.25f, 3, 2), 1.5f, 1.5f, 0.25f, 0.25f},
    };
    for (const UnitQuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeUnitQuad();
        ClipRegion region(c.box);
        ASSERT_TRUE(region.ClipModel(c.world, true, *vertices_, *indices_));
        EXPECT_TRUE(region.IsClippedStrip());
        EXPECT_EQ(region.GetClippedIndexBuffer()->GetCount(), 4u);
        std::vector<ColoredVertex> clipped = ClippedVertices(region);
        ASSERT_EQ(clipped.size(), 4u);
        // Corner order of the strip: low x and low y, high x and low y, low x and high y, then
        // both high.
        const float expectedX[4] = {c.x0, c.x1, c.x0, c.x1};
        const float expectedY[4] = {c.y0, c.y0, c.y1, c.y1};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(clipped[i].x, expectedX[i], 1e-5) << i;
            EXPECT_NEAR(clipped[i].y, expectedY[i], 1e-5) << i;
            // The quad starts with u = x and v = y, so a clipped edge must move its texture
            // coordinate by the same amount as its position.
            EXPECT_NEAR(clipped[i].u, expectedX[i], 1e-5) << i;
            EXPECT_NEAR(clipped[i].v, expectedY[i], 1e-5) << i;
            // Colours stay with their corner index and are not blended when the edge moves.
            EXPECT_EQ(clipped[i].color, 0xFF000000u + i);
        }
        // The source is untouched.
        EXPECT_EQ(vertices_->ColoredVertices()[3].x, 1);
    }
}

TEST_F(ClipRegionTest, ASingularWorldMatrixCutsEverythingAway) {
    MakeUnitQuad();
    ClipRegion region(Box(0, 0, 100, 100));
    // A width of 0 leaves the matrix without an inverse, so the box has no image in the quad's
    // space. The quad still keeps its vertices, all drawn together at the origin.
    region.ClipModel(Placement(10, 20, 0, 50), true, *vertices_, *indices_);
    for (const ColoredVertex& v : ClippedVertices(region)) {
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, 0);
    }
    // A triangle list takes the other way out: it ends with empty buffers instead of collapsed
    // corners. Reusing the region also shows that a second ClipModel replaces the first result.
    MakeTriangles({{0.5f, 0.5f, 0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                   {2, 0.5f, 0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                   {0.5f, 2, 0, 0, 0, 1, 0xFFFFFFFF, 0, 0}});
    region.ClipModel(Placement(0, 0, 0, 0), false, *vertices_, *indices_);
    EXPECT_EQ(region.GetClippedVertexBuffer()->GetVertexCount(), 0u);
    EXPECT_EQ(region.GetClippedIndexBuffer()->GetCount(), 0u);
}

// Setting u = x and v = y lets a test check interpolated texture coordinates against the position
// alone.
ColoredVertex At(float x, float y, uint32_t color = 0xFFFFFFFF) { return {x, y, 0, 0, 0, 1, color, x, y}; }

// Twice the signed area of a clipped triangle (positive: counter-clockwise).
float Turn(const std::vector<ColoredVertex>& v, const CorvaneEngine::IndexBuffer& indices, uint32_t triangle) {
    // Corners are looked up through the index buffer, so this measures the winding as drawn, not
    // the order in which the vertices are stored.
    const ColoredVertex& a = v[indices.GetIndex(triangle * 3)];
    const ColoredVertex& b = v[indices.GetIndex(triangle * 3 + 1)];
    const ColoredVertex& c = v[indices.GetIndex(triangle * 3 + 2)];
    // For (1, 1), (1, 5), (5, 1) this gives 0 * 0 - 4 * 4 = -16, which is clockwise.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

TEST_F(ClipRegionTest, TrianglesInsideStayOutsideGoAndEveryResultTurnsCounterClockwise) {
    ClipRegion region(Box(0, 0, 10, 10));
    // Clockwise in x and y, wholly inside: one triangle, turned counter-clockwise.
    MakeTriangles({At(1, 1), At(1, 5), At(5, 1), At(20, 20), At(30, 20), At(20, 30)});
    region.ClipModel(Matrix4(), false, *vertices_, *indices_);
    EXPECT_FALSE(region.IsClippedStrip());
    std::vector<ColoredVertex> clipped = ClippedVertices(region);
    // The second triangle lies beyond 10 on both axes and must leave neither vertices nor indices
    // behind.
    ASSERT_EQ(clipped.size(), 3u);
    ASSERT_EQ(region.GetClippedIndexBuffer()->GetCount(), 3u);
    EXPECT_GT(Turn(clipped, *region.GetClippedIndexBuffer(), 0), 0);
    // Turning the triangle round must not move its first corner out of the first place.
    EXPECT_EQ(clipped[0].x, 1);
    EXPECT_EQ(clipped[0].y, 1);
}

TEST_F(ClipRegionTest, BoxCornersInsideATriangleAreKept) {
    // The triangle covers three corners of the box; its long edge cuts across the fourth.
    ClipRegion region(Box(40, 30, 120, 90));
    MakeTriangles({At(20, 20, 0xFFFF0000), At(140, 20, 0xFF00FF00), At(20, 140, 0xFF0000FF)});
    region.ClipModel(Matrix4(), false, *vertices_, *indices_);
    std::vector<ColoredVertex> clipped = ClippedVertices(region);
    // A pentagon: three box corners and the two points where x + y = 160 leaves the box.
    ASSERT_EQ(clipped.size(), 5u);
    // Looks for a point anywhere in the result, so the tests below do not depend on where the
    // polygon starts.
    auto has = [&](float x, float y) {
        return std::any_of(clipped.begin(), clipped.end(), [&](const ColoredVertex& v) {
            return std::abs(v.x - x) < 1e-4f && std::abs(v.y - y) < 1e-4f;
        });
    };
    EXPECT_TRUE(has(40, 30));
    EXPECT_TRUE(has(120, 30));
    EXPECT_TRUE(has(40, 90));
    // On the long edge x + y = 160, the side x = 120 is met at y = 40 and the side y = 90 at x =
    // 70.
    EXPECT_TRUE(has(120, 40));
    EXPECT_TRUE(has(70, 90));
    const CorvaneEngine::IndexBuffer& indices = *region.GetClippedIndexBuffer();
    // Five corners split into 5 - 2 = 3 triangles of three indices.
    ASSERT_EQ(indices.GetCount(), 9u);
    float area = 0;
    for (uint32_t t = 0; t < 3; ++t) {
        EXPECT_GT(Turn(clipped, indices, t), 0);
        area += Turn(clipped, indices, t) / 2;
    }
    // The box measures 80 by 60 and loses a right triangle with legs of 50, so 4800 - 1250 = 3550
    // remains. With every turn positive, a matching sum also rules out overlapping triangles.
    EXPECT_NEAR(area, 80 * 60 - 50 * 50 / 2.0f, 1e-2);
    // Texture coordinates follow the position (u = x, v = y here); a crossing takes the colour
    // of the corner its edge starts from.
    for (const ColoredVertex& v : clipped) {
        EXPECT_NEAR(v.u, v.x, 1e-3);
        EXPECT_NEAR(v.v, v.y, 1e-3);
    }
}

TEST_F(ClipRegionTest, AnEdgeThroughABoxCornerMakesNoExtraPoint) {
    ClipRegion region(Box(0, 0, 1, 1));
    // The long edge x + y = 2 meets the right and the top side of the box in the same point (1,
    // 1). That point must be stored once, or the fan would gain a triangle without area.
    MakeTriangles({At(0.5f, 0.5f), At(1.5f, 0.5f), At(0.5f, 1.5f)});
    region.ClipModel(Matrix4(), false, *vertices_, *indices_);
    std::vector<ColoredVertex> clipped = ClippedVertices(region);
    ASSERT_EQ(clipped.size(), 4u);  // the square from (0.5, 0.5) to the corner (1, 1)
    EXPECT_EQ(region.GetClippedIndexBuffer()->GetCount(), 6u);
}

TEST_F(ClipRegionTest, StripsComeOutAsListsAndUncolouredModelsAreLeftAlone) {
    ClipRegion region(Box(0, 0, 10, 10));
    // These corners lie at 1 and 4 rather than at 0 and 1. Although the input is a strip of four,
    // the result is a list of two triangles.
    MakeTriangles({At(1, 1), At(4, 1), At(1, 4), At(4, 4)});
    indices_->SetData(4, std::vector<uint32_t>{0, 1, 2, 3}.data());
    ASSERT_TRUE(region.ClipModel(Matrix4(), true, *vertices_, *indices_));
    EXPECT_FALSE(region.IsClippedStrip());
    EXPECT_EQ(region.GetClippedIndexBuffer()->GetCount(), 6u);

    // The second argument is false here, so the buffer has no coloured vertices. ClipModel refuses
    // it and leaves the previous six indices in place.
    auto plain = renderSystem_->CreateVertexBuffer(false, false, 3);
    EXPECT_FALSE(region.ClipModel(Matrix4(), false, *plain, *indices_));
    EXPECT_EQ(region.GetClippedIndexBuffer()->GetCount(), 6u);

    // The model takes the buffers over.
    auto taken = region.TakeClippedVertexBuffer();
    EXPECT_NE(taken, nullptr);
    // Ownership has moved to the caller, so ClippedVertices must not be used on this region now.
    EXPECT_EQ(region.GetClippedVertexBuffer(), nullptr);
}

TEST_F(ClipRegionTest, PointsAreTestedAgainstTheWorldBox) {
    ClipRegion region(Box(10, 20, 30, 40));
    // The borders belong to the box: this point lies on both x = 10 and y = 40.
    EXPECT_TRUE(region.ContainsPoint(10, 40));
    EXPECT_TRUE(region.ContainsPoint(20, 30));
    EXPECT_FALSE(region.ContainsPoint(9.9f, 30));
    EXPECT_FALSE(region.ContainsPoint(20, 40.1f));
}

}  // namespace
