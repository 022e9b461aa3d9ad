#include "platform/render/LargePageAllocator.h"
#include "platform/render/RenderAdapter.h"
#include "platform/render/RenderDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace Platform;

constexpr size_t kLargePage = LargePageAllocator<uint32_t>::kLargePage;

bool OnLargePageBoundary(const void* p) { return reinterpret_cast<uintptr_t>(p) % kLargePage == 0; }

// A buffer growing from a few texels past 2 MiB and back keeps its contents at every size, and
// each block goes back the way it came (the sanitizer build reports a mismatch).
TEST(LargePageAllocator, KeepsContentsAcrossTheLargeBlockThreshold) {
    std::vector<uint32_t, LargePageAllocator<uint32_t>> texels(16);
    for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = i * 2654435761u;
    EXPECT_FALSE(texels.empty());

    const size_t large = kLargePage / sizeof(uint32_t) + 3;
    texels.resize(large);
    EXPECT_TRUE(OnLargePageBoundary(texels.data()));
    for (uint32_t i = 16; i < texels.size(); ++i) texels[i] = i * 2654435761u;
    texels.resize(3 * large);  // a second large block, copied from the first
    EXPECT_TRUE(OnLargePageBoundary(texels.data()));
    for (uint32_t i = 0; i < large; ++i) ASSERT_EQ(texels[i], i * 2654435761u) << i;

    texels.resize(8);
    texels.shrink_to_fit();  // back to a small block
    for (uint32_t i = 0; i < texels.size(); ++i) EXPECT_EQ(texels[i], i * 2654435761u);
}

// The back buffer and a large texture's texels start on large-page boundaries.
TEST(LargePageAllocator, HoldsTheDevicesLargeBuffers) {
    PresentParameters parameters;
    parameters.backBufferWidth = 1024;
    parameters.backBufferHeight = 768;
    parameters.enableAutoDepthStencil = true;
    std::unique_ptr<RenderDevice> device;
    ASSERT_EQ(RenderAdapter(DeviceOptions{}).CreateDevice(nullptr, VertexProcessing::Hardware, parameters, device),
              RenderResult::Ok);
    EXPECT_TRUE(OnLargePageBoundary(device->BackBufferPixels()));

    std::shared_ptr<DeviceTexture> texture;
    ASSERT_EQ(device->CreateTexture(1024, 1024, 1, TextureFormat::A8R8G8B8, texture), RenderResult::Ok);
    EXPECT_TRUE(OnLargePageBoundary(texture->Texels(0)));
}

}  // namespace
