#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/ClipRegion.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "engine/graphics/SoftwareGraphicsInterface.h"
#include "engine/graphics/VertexBuffer.h"
#include "tests/engine/graphics/GraphicsTestEnvironment.h"
#include "tests/engine/graphics/SoftwareFrameSupport.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace GraphicsTest;
using CorvaneEngine::ClipRegion;
using CorvaneEngine::ColoredVertex;
using CorvaneEngine::Matrix4;
using CorvaneEngine::Transform;

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 120;

// A frame on the software device: 160 × 120 pixels seen by a GUI-style orthographic camera
// (one unit a pixel, y up, near 500 and far -500), drawn with the engine's default states
// and alpha blending.
class SoftwareFrameTest : public SoftwareFrameFixture {
protected:
    SoftwareFrameTest() : SoftwareFrameFixture(kWidth, kHeight) {}

    void SetUp() override {
        SoftwareFrameFixture::SetUp();
        MakeUnitQuad(*renderSystem_, quadVertices_, quadIndices_);
    }

    void BeginFrame() {
        renderSystem_->CheckDeviceState();
        renderSystem_->BeginScene();
        camera_->Apply();
        renderSystem_->SetAlphaBlend(true);
        renderSystem_->SetBlend(4, 5);
    }

    void DrawQuad(const Matrix4& world, const CorvaneEngine::Color& color, ClipRegion* region = nullptr) {
        quadVertices_->SetDiffuse(color);
        renderSystem_->SetWorldMatrix(world);
        if (region == nullptr) {
            renderSystem_->DrawIndexedPrimitive(true, quadIndices_.get(), quadVertices_.get(), 2);
            return;
        }
        region->ClipModel(world, true, *quadVertices_, *quadIndices_);
        DrawClipped(*region);
    }

    void DrawClipped(ClipRegion& region) {
        auto vertices = region.TakeClippedVertexBuffer();
        auto indices = region.TakeClippedIndexBuffer();
        uint32_t count = indices->GetCount();
        uint32_t primitives = region.IsClippedStrip() ? (count > 2 ? count - 2 : 0) : count / 3;
        renderSystem_->DrawIndexedPrimitive(region.IsClippedStrip(), indices.get(), vertices.get(), primitives);
    }

    TestSupport::Picture EndFrame() {
        renderSystem_->EndScene();
        renderSystem_->SwapBuffers();
        return BackBufferPicture(*renderSystem_);
    }

    // The pixel showing the world point (x, y).
    static uint32_t PixelAt(const TestSupport::Picture& picture, uint32_t x, uint32_t y) {
        return picture.pixels[(kHeight - y) * picture.width + x] & 0xFFFFFF;
    }

    std::unique_ptr<CorvaneEngine::VertexBuffer> quadVertices_;
    std::unique_ptr<CorvaneEngine::IndexBuffer> quadIndices_;
};

TEST_F(SoftwareFrameTest, BlendedQuadsAndAClippedQuadMatchTheGoldenPicture) {
    BeginFrame();
    DrawQuad(Placement(10, 30, 70, 60), {1, 0, 0, 0.75f});
    DrawQuad(Placement(45, 15, 70, 60), {0, 1, 0, 0.5f});
    DrawQuad(Placement(80, 45, 70, 60), {0, 0.25f, 1, 0.5f});
    // A quad twice the size of its scroll area, cut to the area's box.
    ClipRegion scrollArea(Transform::FromBox({20, 5, 0}, {140, 25, 0}));
    DrawQuad(Placement(0, 0, 160, 40), {1, 1, 0, 1}, &scrollArea);
    TestSupport::Picture frame = EndFrame();

    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    EXPECT_EQ(PixelAt(frame, 15, 80), 0xBF0000u);  // red alone over black
    EXPECT_EQ(PixelAt(frame, 10, 10), 0x000000u);  // outside the scroll area
    EXPECT_EQ(PixelAt(frame, 30, 10), 0xFFFF00u);  // inside it
    std::filesystem::path golden =
        std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/engine/graphics/data/blended_quads_160x120.png";
    std::string problem = TestSupport::CompareWithGolden(golden, frame, 0);
    EXPECT_TRUE(problem.empty()) << problem;
}

TEST_F(SoftwareFrameTest, ATriangleOverTheCornerOfAClipBoxKeepsTheCorner) {
    // The triangle covers three corners of the box and cuts across the fourth.
    auto vertices = renderSystem_->CreateVertexBuffer(false, true, 3);
    vertices->ColoredVertices()[0] = ColoredVertex{20, 20, 0, 0, 0, 1, 0xFFFFFFFF, 0, 0};
    vertices->ColoredVertices()[1] = ColoredVertex{140, 20, 0, 0, 0, 1, 0xFFFFFFFF, 0, 0};
    vertices->ColoredVertices()[2] = ColoredVertex{20, 140, 0, 0, 0, 1, 0xFFFFFFFF, 0, 0};
    auto indices = renderSystem_->CreateIndexBuffer(false, 3);
    const uint32_t list[] = {0, 1, 2};
    indices->SetData(3, list);
    ClipRegion box(Transform::FromBox({40, 30, 0}, {120, 90, 0}));

    BeginFrame();
    renderSystem_->SetWorldMatrix(Matrix4());
    box.ClipModel(Matrix4(), false, *vertices, *indices);
    DrawClipped(box);
    TestSupport::Picture frame = EndFrame();

    EXPECT_EQ(PixelAt(frame, 41, 31), 0xFFFFFFu);   // the box's lower left corner
    EXPECT_EQ(PixelAt(frame, 119, 31), 0xFFFFFFu);  // lower right
    EXPECT_EQ(PixelAt(frame, 41, 89), 0xFFFFFFu);   // upper left
    EXPECT_EQ(PixelAt(frame, 110, 80), 0x000000u);  // beyond the triangle's long edge
    EXPECT_EQ(PixelAt(frame, 30, 25), 0x000000u);   // inside the triangle, outside the box
    EXPECT_EQ(PixelAt(frame, 80, 60), 0xFFFFFFu);
}

}  // namespace
