/*
 * Takes a test from an empty device to pixels it can compare. MakeDevice comes first;
 * ApplyGameStates then sets the projection and the vertex format that the draw helpers count on.
 * It has to run again after a Reset, which restores default states and may change the size the
 * projection was built from. The draw helpers open no scene: the caller brackets them with
 * BeginScene and EndScene and checks the result they return.
 */
#pragma once

// Helpers for drawing test scenes on a headless software device in pixel coordinates.

#include "platform/render/RenderAdapter.h"
#include "platform/render/RenderDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace RenderTest {

// The field order is the layout of PositionNormalColorTexture: 12 bytes of position, 12 of normal,
// 4 of colour and 8 of texture coordinates.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u, v;
};
// The draw helpers pass this size as the stride, and the device refuses one that does not match
// the format, so a changed field should fail here at compile time.
static_assert(sizeof(Vertex) == 36);

// The null window makes the device headless, so both sizes must be given. The adapter is a
// temporary that is gone after the creating statement, while the device lives on with the caller.
inline std::unique_ptr<Platform::RenderDevice> MakeDevice(uint32_t width, uint32_t height,
                                                          Platform::RasterPath path = Platform::RasterPath::Reference,
                                                          Platform::SimdLevel simd = Platform::SimdLevel::Avx512) {
    Platform::DeviceOptions options;
    options.rasterPath = path;
    options.simd = simd;
    Platform::PresentParameters parameters;
    parameters.backBufferWidth = width;
    parameters.backBufferHeight = height;
    std::unique_ptr<Platform::RenderDevice> device;
    EXPECT_EQ(Platform::RenderAdapter(options).CreateDevice(nullptr, Platform::VertexProcessing::Hardware, parameters,
                                                            device),
              Platform::RenderResult::Ok);
    return device;
}

// Projection from pixel coordinates (x right, y down, z in [0, 1]) to clip space.
inline Platform::Matrix4 PixelProjection(uint32_t width, uint32_t height) {
    // Points are row vectors, so the offsets stand in the last row. On a 4 x 4 target x = 4 gives
    // 4 * 0.5 - 1 = 1 and y = 4 gives 4 * -0.5 + 1 = -1, the bottom right corner; z passes through
    // and w stays 1.
    return {2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
}

// The states the game's render system sets by default, with pixel coordinates and one
// texture stage that modulates colour and alpha.
inline void ApplyGameStates(Platform::RenderDevice& device) {
    using namespace Platform;
    device.SetTransform(TransformKind::Projection,
                        PixelProjection(device.BackBufferWidth(), device.BackBufferHeight()));
    device.SetRenderState(RenderState::Lighting, 0u);
    device.SetRenderState(RenderState::CullMode, CullMode::None);
    // Without a depth test later draws simply cover earlier ones, whatever their z.
    device.SetRenderState(RenderState::ZEnable, 0u);
    device.SetRenderState(RenderState::AlphaBlendEnable, 0u);
    device.SetRenderState(RenderState::AmbientMaterialSource, MaterialColorSource::Color1);
    for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
        device.SetTextureStageState(s, TextureStageState::TextureTransformFlags, TextureTransformFlags::Count2);
        // Vertex carries a single coordinate pair, so all stages read set 0 instead of the set
        // with their own number.
        device.SetTextureStageState(s, TextureStageState::TextureCoordinateIndex, 0u);
        device.SetTextureStageState(s, TextureStageState::ColorOperation, TextureOperation::Modulate);
        device.SetTextureStageState(s, TextureStageState::AlphaArgument1, TextureArgument::Texture);
        device.SetTextureStageState(s, TextureStageState::AlphaArgument2, TextureArgument::Diffuse);
        device.SetTextureStageState(s, TextureStageState::AlphaOperation,
                                    s == 0 ? TextureOperation::Modulate : TextureOperation::Disable);
        // With linear filtering, the default Wrap would blend texels from the opposite edge into a
        // quad's border.
        device.SetTextureStageState(s, TextureStageState::AddressU, TextureAddress::Clamp);
        device.SetTextureStageState(s, TextureStageState::AddressV, TextureAddress::Clamp);
        device.SetTextureStageState(s, TextureStageState::MagnificationFilter, TextureFilter::Linear);
        device.SetTextureStageState(s, TextureStageState::MinificationFilter, TextureFilter::Linear);
    }
    device.SetVertexFormat(VertexFormat::PositionNormalColorTexture);
}

// A texture transform as the game's render system sends it: u' = su u + ou, v' = sv v + ov.
inline Platform::Matrix4 TextureTransform(float su, float sv, float ou, float ov) {
    // The offsets stand in the third row because a coordinate pair counts as (u, v, 1). With su =
    // 0.5 and ou = 0.25, u = 1 becomes 0.75.
    return {su, 0, 0, 0, 0, sv, 0, 0, ou, ov, 1, 0, 0, 0, 0, 1};
}

// An A8R8G8B8 texture filled from `texels` (row 0 first).
inline std::shared_ptr<Platform::DeviceTexture> MakeTexture(
    Platform::RenderDevice& device, uint32_t width, uint32_t height, const std::vector<uint32_t>& texels,
    Platform::TextureFormat format = Platform::TextureFormat::A8R8G8B8) {
    std::shared_ptr<Platform::DeviceTexture> texture;
    EXPECT_EQ(device.CreateTexture(width, height, 1, format, texture), Platform::RenderResult::Ok);
    Platform::LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, locked), Platform::RenderResult::Ok);
    // The copy below is one unbroken run, so rows must be tightly packed at 4 bytes a texel. Only
    // 32-bit formats fit, and `texels` must not hold more than width * height entries.
    EXPECT_EQ(locked.pitch, width * 4);
    std::copy(texels.begin(), texels.end(), static_cast<uint32_t*>(locked.bits));
    EXPECT_EQ(texture->UnlockRect(0), Platform::RenderResult::Ok);
    return texture;
}

// A quad from (x0, y0) to (x1, y1) in pixels with texture coordinates 0..1 and one colour,
// drawn as a strip of four indices like the game's unit quads.
inline Platform::RenderResult DrawQuad(Platform::RenderDevice& device, float x0, float y0, float x1, float y1,
                                       uint32_t color, float z = 0.5f) {
    const Vertex vertices[4] = {
        {x0, y0, z, 0, 0, 1, color, 0, 0},
        {x1, y0, z, 0, 0, 1, color, 1, 0},
        {x0, y1, z, 0, 0, 1, color, 0, 1},
        {x1, y1, z, 0, 0, 1, color, 1, 1},
    };
    // The strip gives the triangles 0, 1, 2 and 1, 2, 3, which share the diagonal from the top
    // right to the bottom left corner.
    const uint16_t indices[4] = {0, 1, 2, 3};
    return device.DrawIndexedPrimitiveUP(Platform::PrimitiveType::TriangleStrip, 0, 4, 2, indices,
                                         Platform::IndexFormat::Index16, vertices, sizeof(Vertex));
}

// Every three vertices make a triangle, with indices that just count up. The division drops an
// incomplete last one: 7 vertices draw 2 triangles.
inline Platform::RenderResult DrawTriangles(Platform::RenderDevice& device, const std::vector<Vertex>& vertices) {
    std::vector<uint32_t> indices(vertices.size());
    for (uint32_t i = 0; i < indices.size(); ++i) indices[i] = i;
    return device.DrawIndexedPrimitiveUP(Platform::PrimitiveType::TriangleList, 0,
                                         static_cast<uint32_t>(vertices.size()),
                                         static_cast<uint32_t>(vertices.size() / 3), indices.data(),
                                         Platform::IndexFormat::Index32, vertices.data(), sizeof(Vertex));
}

inline uint32_t PixelAt(const Platform::RenderDevice& device, uint32_t x, uint32_t y) {
    // Rows follow each other without padding: (1, 2) on a target 4 wide is pixel 2 * 4 + 1 = 9.
    // The coordinates are not checked against the size.
    return device.BackBufferPixels()[static_cast<size_t>(y) * device.BackBufferWidth() + x];
}

}  // namespace RenderTest
