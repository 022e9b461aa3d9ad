/*
 * Exercises the render adapter and its devices from the caller's side, through return values and
 * pixels read back. No test shares a device with another, so states, bound textures and open
 * scenes do not carry over. Headless devices come from MakeDevice; the index tests also call
 * ApplyGameStates and open a scene first, so that a refused draw can be put down to its arguments.
 * A refusal is an ordinary return value, and several tests go on with the same device after one.
 */
#include "platform/render/RenderAdapter.h"
#include "platform/render/RenderDevice.h"
#include "tests/platform/render/RenderTestScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace Platform;
using RenderTest::MakeDevice;

TEST(RenderDevice, ReportsCapsAndEveryProbedFormat) {
    DeviceOptions options;
    // The reported maximum width and height must both follow this option.
    options.maxTextureSize = 2048;
    RenderAdapter adapter(options);
    DeviceCaps caps;
    ASSERT_EQ(adapter.GetDeviceCaps(caps), RenderResult::Ok);
    EXPECT_EQ(caps.maxSimultaneousTextures, 8u);
    EXPECT_EQ(caps.maxTextureWidth, 2048u);
    EXPECT_EQ(caps.maxTextureHeight, 2048u);
    EXPECT_EQ(caps.maxAnisotropy, 16u);
    for (TextureFormat format : {TextureFormat::R8G8B8, TextureFormat::X8R8G8B8, TextureFormat::A8R8G8B8,
                                 TextureFormat::A4R4G4B4, TextureFormat::R5G6B5, TextureFormat::Dxt1,
                                 TextureFormat::Dxt2, TextureFormat::Dxt3, TextureFormat::Dxt4, TextureFormat::Dxt5}) {
        EXPECT_EQ(adapter.CheckTextureFormat(TextureFormat::X8R8G8B8, format), RenderResult::Ok);
    }
    EXPECT_EQ(adapter.CheckTextureFormat(TextureFormat::X8R8G8B8, TextureFormat::Unknown), RenderResult::NotAvailable);
    // Dxt1 passed in the loop above with X8R8G8B8 as the first argument, so this refusal depends
    // on the pair and not on Dxt1 itself.
    EXPECT_EQ(adapter.CheckTextureFormat(TextureFormat::A8R8G8B8, TextureFormat::Dxt1), RenderResult::NotAvailable);
}

TEST(RenderDevice, ResultTexts) {
    EXPECT_STREQ(DescribeRenderResult(RenderResult::InvalidCall), "Invalid call");
    EXPECT_STREQ(DescribeRenderResult(RenderResult::DeviceLost), "Device lost");
    EXPECT_STREQ(DescribeRenderResult(RenderResult::DeviceNotReset), "Device not reset");
    EXPECT_STREQ(DescribeRenderResult(RenderResult::OutOfVideoMemory), "Out of video memory");
    EXPECT_STREQ(DescribeRenderResult(RenderResult::NotAvailable), "n/a");
    // A value outside the enumeration still gets a printable text, the same one as NotAvailable.
    EXPECT_STREQ(DescribeRenderResult(static_cast<RenderResult>(1234)), "n/a");
}

TEST(RenderDevice, RefusesPresentParametersItCannotHonour) {
    RenderAdapter adapter;
    std::unique_ptr<RenderDevice> device;
    // Width and height keep their defaults. Without a window there is nothing to take a size from,
    // whereas a device made for a window accepts the same defaults and takes the window's size.
    PresentParameters headlessWithoutSize;
    EXPECT_EQ(adapter.CreateDevice(nullptr, VertexProcessing::Hardware, headlessWithoutSize, device),
              RenderResult::InvalidCall);
    PresentParameters twoBackBuffers;
    // The size is valid here, which leaves the back buffer count as the reason for the refusal.
    twoBackBuffers.backBufferWidth = twoBackBuffers.backBufferHeight = 8;
    twoBackBuffers.backBufferCount = 2;
    EXPECT_EQ(adapter.CreateDevice(nullptr, VertexProcessing::Hardware, twoBackBuffers, device),
              RenderResult::InvalidCall);
    // Refused creations leave the caller's pointer empty.
    EXPECT_EQ(device, nullptr);
}

TEST(RenderDevice, ClearsAndReadsBackTheBackBuffer) {
    auto device = MakeDevice(4, 3);
    EXPECT_EQ(device->BackBufferWidth(), 4u);
    EXPECT_EQ(device->BackBufferHeight(), 3u);
    ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, 0x00123456, 1.0f, 0), RenderResult::Ok);
    // The clear colour has alpha 0 but reads back as 0xFF: back buffer pixels are stored opaque.
    // The 4 x 3 pixels lie in one run of 12 with no padding between rows.
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(device->BackBufferPixels()[i], 0xFF123456u);
    // A clear of the stencil alone is refused, and so is one that names no buffer at all.
    EXPECT_EQ(device->Clear(kClearStencil, 0, 1.0f, 0), RenderResult::InvalidCall);
    EXPECT_EQ(device->Clear(0, 0, 1.0f, 0), RenderResult::InvalidCall);
}

TEST(RenderDevice, SceneBracketAndPresentAreChecked) {
    auto device = MakeDevice(4, 4);
    EXPECT_EQ(device->EndScene(), RenderResult::InvalidCall);
    EXPECT_EQ(RenderTest::DrawQuad(*device, 0, 0, 4, 4, 0xFFFFFFFF), RenderResult::InvalidCall);
    ASSERT_EQ(device->BeginScene(), RenderResult::Ok);
    // Scenes do not nest, and the refused second BeginScene leaves the first one open for the
    // EndScene below.
    EXPECT_EQ(device->BeginScene(), RenderResult::InvalidCall);
    EXPECT_EQ(device->Present(), RenderResult::InvalidCall);
    ASSERT_EQ(device->EndScene(), RenderResult::Ok);
    EXPECT_EQ(device->Present(), RenderResult::Ok);
    EXPECT_EQ(device->Present(), RenderResult::Ok);
    // Only the two successful presents count; the one refused inside the scene does not. The
    // second success also shows that a frame can be presented again without a new scene.
    EXPECT_EQ(device->PresentedFrames(), 2u);
}

TEST(RenderDevice, SimulatedLossIsReportedUntilReset) {
    auto device = MakeDevice(8, 8);
    EXPECT_EQ(device->TestCooperativeLevel(), RenderResult::Ok);
    // Loss has two stages. While the device reports DeviceLost even Reset is refused with that
    // result; only DeviceNotReset means that a Reset can bring it back.
    device->SimulateDeviceLoss(RenderResult::DeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), RenderResult::DeviceLost);
    EXPECT_EQ(device->Present(), RenderResult::DeviceLost);
    PresentParameters parameters = device->Parameters();
    EXPECT_EQ(device->Reset(parameters), RenderResult::DeviceLost);

    device->SimulateDeviceLoss(RenderResult::DeviceNotReset);
    EXPECT_EQ(device->TestCooperativeLevel(), RenderResult::DeviceNotReset);
    // Set only to be lost: the Reset below puts render states back to their defaults, so a caller
    // has to apply its own again afterwards.
    device->SetRenderState(RenderState::AlphaBlendEnable, 1u);
    // The parameters are a copy of the device's own with one field changed, so the width goes from
    // 8 to 16 by way of Reset.
    parameters.backBufferWidth = 16;
    ASSERT_EQ(device->Reset(parameters), RenderResult::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), RenderResult::Ok);
    EXPECT_EQ(device->BackBufferWidth(), 16u);
    EXPECT_EQ(device->GetRenderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(device->Present(), RenderResult::Ok);
}

TEST(RenderDevice, StatesStartAtTheClassicDefaults) {
    auto device = MakeDevice(4, 4);
    // Depth testing, culling and lighting all start switched on, which is why ApplyGameStates
    // turns each of them off before drawing flat pixel scenes.
    EXPECT_EQ(device->GetRenderState(RenderState::ZEnable), 1u);
    EXPECT_EQ(device->GetRenderState(RenderState::ZWriteEnable), 1u);
    EXPECT_EQ(device->GetRenderState(RenderState::ZFunction), uint32_t(CompareFunction::LessEqual));
    EXPECT_EQ(device->GetRenderState(RenderState::CullMode), uint32_t(CullMode::CounterClockwise));
    EXPECT_EQ(device->GetRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(device->GetRenderState(RenderState::BlendOperation), uint32_t(BlendOperation::Add));
    EXPECT_EQ(device->GetRenderState(RenderState::ShadeMode), uint32_t(ShadeMode::Gouraud));
    EXPECT_EQ(device->GetRenderState(RenderState::AlphaTestEnable), 0u);
    EXPECT_EQ(device->GetTextureStageState(0, TextureStageState::ColorOperation), uint32_t(TextureOperation::Modulate));
    // Only stage 0 starts with a colour operation; a second texture needs its stage switched on
    // explicitly.
    EXPECT_EQ(device->GetTextureStageState(1, TextureStageState::ColorOperation), uint32_t(TextureOperation::Disable));
    EXPECT_EQ(device->GetTextureStageState(3, TextureStageState::AddressU), uint32_t(TextureAddress::Wrap));
    // A stage's default coordinate set is its own number, so stage 5 reads set 5 until told
    // otherwise.
    EXPECT_EQ(device->GetTextureStageState(5, TextureStageState::TextureCoordinateIndex), 5u);
}

TEST(RenderDevice, RefusesBadArguments) {
    auto device = MakeDevice(4, 4);
    EXPECT_EQ(device->SetRenderState(RenderState::SourceBlend, 12u), RenderResult::InvalidCall);
    // Zero is no way to switch culling off; the scene helpers pass CullMode::None for that.
    EXPECT_EQ(device->SetRenderState(RenderState::CullMode, 0u), RenderResult::InvalidCall);
    // Stages run from 0 to 7, matching the eight simultaneous textures in the caps, so 8 is the
    // first one refused. SetTexture checks the stage even when the texture is null.
    EXPECT_EQ(device->SetTextureStageState(8, TextureStageState::ColorOperation, 4u), RenderResult::InvalidCall);
    EXPECT_EQ(device->SetTextureStageState(0, TextureStageState::AddressU, 2u), RenderResult::InvalidCall);
    EXPECT_EQ(device->SetTexture(8, nullptr), RenderResult::InvalidCall);
    Light light;
    EXPECT_EQ(device->SetLight(0, light), RenderResult::InvalidCall);  // type 0
    light.type = uint32_t(LightType::Directional);
    EXPECT_EQ(device->SetLight(0, light), RenderResult::Ok);
    EXPECT_EQ(device->LightEnable(0, true), RenderResult::Ok);

    std::shared_ptr<DeviceTexture> texture;
    EXPECT_EQ(device->CreateTexture(4097, 4, 1, TextureFormat::A8R8G8B8, texture), RenderResult::InvalidCall);
    EXPECT_EQ(device->CreateTexture(0, 4, 1, TextureFormat::A8R8G8B8, texture), RenderResult::InvalidCall);
    // A 4 x 4 texture has only three levels, 4 x 4, 2 x 2 and 1 x 1, so a request for four is
    // refused.
    EXPECT_EQ(device->CreateTexture(4, 4, 4, TextureFormat::A8R8G8B8, texture), RenderResult::InvalidCall);

    // Indices outside the declared vertex range, or a stride that does not match the format.
    RenderTest::ApplyGameStates(*device);
    ASSERT_EQ(device->BeginScene(), RenderResult::Ok);
    // The vertices are all zero, so the triangle has no area. The last draw below still returns
    // Ok: covering no pixel is not an error.
    RenderTest::Vertex vertices[3] = {};
    // Three vertices from 0 allow the indices 0 to 2, so 3 is one past the end.
    const uint16_t outside[3] = {0, 1, 3};
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 3, 1, outside, IndexFormat::Index16,
                                             vertices, sizeof(RenderTest::Vertex)),
              RenderResult::InvalidCall);
    const uint16_t inside[3] = {0, 1, 2};
    // The stride is 32 where the vertex format takes 36 bytes. The next call differs from this one
    // in the stride alone and succeeds.
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 3, 1, inside, IndexFormat::Index16,
                                             vertices, 32),
              RenderResult::InvalidCall);
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 3, 1, inside, IndexFormat::Index16,
                                             vertices, sizeof(RenderTest::Vertex)),
              RenderResult::Ok);
    device->EndScene();
}

// A draw is refused when any of its indices, wherever it lies among many, falls outside
// [minIndex, minIndex + vertexCount); in either index size.
TEST(RenderDevice, RefusesDrawsWithAnyIndexOutsideTheVertexRange) {
    auto device = MakeDevice(8, 8);
    RenderTest::ApplyGameStates(*device);
    ASSERT_EQ(device->BeginScene(), RenderResult::Ok);
    // The allowed indices are 70 to 99, and 45 triangles give 135 of them, enough to put a bad one
    // far from either end.
    constexpr uint32_t kMinIndex = 70, kVertexCount = 30, kTriangles = 45;
    // Indices count from the start of the array, not from minIndex, so it needs 100 entries
    // although only 30 are declared. An index such as 69 therefore lies inside the array and must
    // still be refused.
    std::vector<RenderTest::Vertex> vertices(kMinIndex + kVertexCount);
    struct Case {
        const char* name;
        size_t position;  // of the changed index; kTriangles * 3 changes none
        uint32_t value;
        RenderResult expected;
    };
    const Case cases[] = {
        {"all inside", kTriangles * 3, 0, RenderResult::Ok},
        {"first below", 0, kMinIndex - 1, RenderResult::InvalidCall},
        {"middle below", 61, 0, RenderResult::InvalidCall},
        {"last below", kTriangles * 3 - 1, kMinIndex - 1, RenderResult::InvalidCall},
        {"first past the end", 0, kMinIndex + kVertexCount, RenderResult::InvalidCall},
        {"middle past the end", 77, 65535, RenderResult::InvalidCall},
        {"last past the end", kTriangles * 3 - 1, kMinIndex + kVertexCount, RenderResult::InvalidCall},
        {"last at the end", kTriangles * 3 - 1, kMinIndex + kVertexCount - 1, RenderResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> indices(kTriangles * 3);
        // Runs through 70 to 99 four and a half times, so before any change each index is valid.
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = kMinIndex + static_cast<uint32_t>(i % kVertexCount);
        if (c.position < indices.size()) indices[c.position] = c.value;
        // No case value exceeds 65535, so the 16-bit copy holds the same numbers and both index
        // sizes must give the same result.
        const std::vector<uint16_t> narrow(indices.begin(), indices.end());
        EXPECT_EQ(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, kMinIndex, kVertexCount, kTriangles,
                                                 narrow.data(), IndexFormat::Index16, vertices.data(),
                                                 sizeof(RenderTest::Vertex)),
                  c.expected);
        EXPECT_EQ(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, kMinIndex, kVertexCount, kTriangles,
                                                 indices.data(), IndexFormat::Index32, vertices.data(),
                                                 sizeof(RenderTest::Vertex)),
                  c.expected);
    }
    device->EndScene();
}

TEST(RenderDevice, TextureLevelsLockTightlyPackedAndOnlyOnce) {
    auto device = MakeDevice(4, 4);
    std::shared_ptr<DeviceTexture> texture;
    // A level count of 0 asks for the whole chain down to 1 x 1.
    ASSERT_EQ(device->CreateTexture(20, 6, 0, TextureFormat::A8R8G8B8, texture), RenderResult::Ok);
    EXPECT_EQ(texture->LevelCount(), 5u);  // 20x6, 10x3, 5x1, 2x1, 1x1
    // Sizes halve rounding down but never below 1: at level 2, 20 becomes 5, and 6 goes through 3
    // to 1.
    EXPECT_EQ(texture->Width(2), 5u);
    EXPECT_EQ(texture->Height(2), 1u);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(1, locked), RenderResult::Ok);
    // Level 1 is 10 texels wide at 4 bytes each, with no padding at the row's end.
    EXPECT_EQ(locked.pitch, 40u);
    // A level holds one lock at a time, and each unlock needs a lock before it.
    EXPECT_EQ(texture->LockRect(1, locked), RenderResult::InvalidCall);
    EXPECT_EQ(texture->UnlockRect(1), RenderResult::Ok);
    EXPECT_EQ(texture->UnlockRect(1), RenderResult::InvalidCall);
    // Five levels are numbered 0 to 4.
    EXPECT_EQ(texture->LockRect(5, locked), RenderResult::InvalidCall);

    ASSERT_EQ(device->CreateTexture(10, 6, 1, TextureFormat::Dxt1, texture), RenderResult::Ok);
    ASSERT_EQ(texture->LockRect(0, locked), RenderResult::Ok);
    // Ten texels need three blocks, the last only partly used, and a Dxt1 block takes 8 bytes.
    EXPECT_EQ(locked.pitch, 3u * 8u);  // a row of 4 x 4 blocks
    texture->UnlockRect(0);
}

TEST(RenderDevice, XrgbTexturesSampleOpaqueAndOtherFormatsExpand) {
    auto device = MakeDevice(4, 4);
    // The top byte of an X8R8G8B8 texel carries no alpha: it is 0 here and must read as 0xFF.
    auto xrgb = RenderTest::MakeTexture(*device, 1, 1, {0x00336699}, TextureFormat::X8R8G8B8);
    EXPECT_EQ(xrgb->Texels(0)[0], 0xFF336699u);

    std::shared_ptr<DeviceTexture> texture;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, TextureFormat::R5G6B5, texture), RenderResult::Ok);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked), RenderResult::Ok);
    EXPECT_EQ(locked.pitch, 4u);
    // Full red in the top five bits, then full green in the middle six.
    const uint16_t words[2] = {0xF800, 0x07E0};
    std::memcpy(locked.bits, words, sizeof words);
    texture->UnlockRect(0);
    // Full channels must widen to exactly 255. Shifting alone would give 31 * 8 = 248 for red and
    // 63 * 4 = 252 for green.
    EXPECT_EQ(texture->Texels(0)[0], 0xFFFF0000u);
    EXPECT_EQ(texture->Texels(0)[1], 0xFF00FF00u);
}

TEST(RenderDevice, BoundTextureStaysAliveUntilUnbound) {
    auto device = MakeDevice(4, 4);
    auto texture = RenderTest::MakeTexture(*device, 1, 1, {0xFFFFFFFF});
    // Observes the texture without owning it, so it cannot itself keep the texture alive.
    std::weak_ptr<DeviceTexture> watch = texture;
    device->SetTexture(0, texture);
    // From here the device's binding is the only owner left.
    texture.reset();
    EXPECT_FALSE(watch.expired());
    // Unbinding must release the texture at once, with no other reference kept inside the device.
    device->SetTexture(0, nullptr);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
