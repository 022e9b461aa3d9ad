// Textures drawn smaller than they are, as in a window smaller than the game's 1366 x 768,
// on the software device with its default loops:
//   BM_ScaledLayer/<percent>/<changing>: a 1366 x 768 part of a 2048 x 1024 alpha picture drawn
//     at <percent> of its size; with <changing> = 1 the texels are rewritten before every frame
//     (a video frame's upload), so every frame draws a texture the device has not seen yet.
//     At 100 % nothing is reduced: the rows at 100 are the cost of the draw alone.
//   BM_ShrinkingSprites: 20 sprites of 256 x 256 drawn at a size that changes every frame (an
//     item flying into the inventory bar), each frame a size not drawn before.
//   BM_AreaAverage: one area-averaged reduction of the 2048 x 1024 picture to 3/4 of its size.
// Pin it to one idle core and use repetitions, e.g.
//   taskset -c 7 build/bench/bench/bench_minified_draws --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/render/MinifiedTextureCache.h"
#include "platform/render/RenderAdapter.h"
#include "platform/render/RenderDevice.h"

namespace {

using namespace Platform;

constexpr int kWidth = 1366, kHeight = 768;
constexpr uint32_t kTextureWidth = 2048, kTextureHeight = 1024, kSpriteSide = 256;
constexpr int kSprites = 20;

struct Vertex {
    float x, y, z, nx, ny, nz;
    uint32_t color;
    float u, v;
};

std::vector<uint32_t> RandomTexels(uint32_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> texels(count);
    for (uint32_t& texel : texels) texel = (random() & 1 ? 0xFF000000u : 0x80000000u) | (random() & 0xFFFFFF);
    return texels;
}

class ScaledScene {
public:
    ScaledScene() {
        PresentParameters parameters;
        parameters.backBufferWidth = kWidth;
        parameters.backBufferHeight = kHeight;
        RenderAdapter(DeviceOptions{}).CreateDevice(nullptr, VertexProcessing::Hardware, parameters, device_);
        RenderDevice& d = *device_;
        d.SetTransform(TransformKind::Projection,
                       {2.0f / kWidth, 0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1});
        d.SetRenderState(RenderState::Lighting, 0u);
        d.SetRenderState(RenderState::CullMode, CullMode::None);
        d.SetRenderState(RenderState::ZEnable, 0u);
        d.SetRenderState(RenderState::AlphaBlendEnable, 1u);
        d.SetRenderState(RenderState::SourceBlend, BlendFactor::SourceAlpha);
        d.SetRenderState(RenderState::DestinationBlend, BlendFactor::InverseSourceAlpha);
        d.SetTextureStageState(0, TextureStageState::ColorOperation, TextureOperation::Modulate);
        d.SetTextureStageState(0, TextureStageState::AlphaOperation, TextureOperation::Modulate);
        d.SetTextureStageState(0, TextureStageState::AlphaArgument1, TextureArgument::Texture);
        d.SetTextureStageState(0, TextureStageState::AlphaArgument2, TextureArgument::Diffuse);
        d.SetTextureStageState(0, TextureStageState::AddressU, TextureAddress::Clamp);
        d.SetTextureStageState(0, TextureStageState::AddressV, TextureAddress::Clamp);
        d.SetTextureStageState(0, TextureStageState::MagnificationFilter, TextureFilter::Linear);
        d.SetTextureStageState(0, TextureStageState::MinificationFilter, TextureFilter::Linear);
        d.SetVertexFormat(VertexFormat::PositionNormalColorTexture);
        picture_ = RandomTexels(kTextureWidth * kTextureHeight, 3);
        layer_ = Texture(kTextureWidth, kTextureHeight, picture_);
        sprite_ = Texture(kSpriteSide, kSpriteSide, RandomTexels(kSpriteSide * kSpriteSide, 4));
    }

    RenderDevice& Device() { return *device_; }
    const DeviceTexture& Layer() const { return *layer_; }

    // A changed texel in every row, as a new video frame is written over the texture.
    void ChangeLayer() {
        LockedRect locked;
        layer_->LockRect(0, locked);
        for (uint32_t y = 0; y < kTextureHeight; ++y) {
            static_cast<uint32_t*>(locked.bits)[y * (locked.pitch / 4) + (y + changes_) % kWidth] ^= 0x00010101u;
        }
        layer_->UnlockRect(0);
        ++changes_;
    }

    void DrawLayer(float scale) {
        device_->SetTexture(0, layer_);
        Quad(0, 0, kWidth * scale, kHeight * scale, static_cast<float>(kWidth) / kTextureWidth,
             static_cast<float>(kHeight) / kTextureHeight);
    }

    void DrawSprites(float side) {
        device_->SetTexture(0, sprite_);
        for (int i = 0; i < kSprites; ++i)
            Quad(static_cast<float>((i * 67) % (kWidth - 256)), static_cast<float>((i * 37) % (kHeight - 256)), side,
                 side, 1, 1);
    }

    void Frame(const auto& draw) {
        device_->Clear(kClearTarget, 0xFF000000u, 1.0f, 0);
        device_->BeginScene();
        draw();
        device_->EndScene();
        benchmark::DoNotOptimize(device_->BackBufferPixels());
    }

private:
    std::shared_ptr<DeviceTexture> Texture(uint32_t w, uint32_t h, const std::vector<uint32_t>& texels) {
        std::shared_ptr<DeviceTexture> texture;
        device_->CreateTexture(w, h, 1, TextureFormat::A8R8G8B8, texture);
        LockedRect locked;
        texture->LockRect(0, locked);
        for (uint32_t y = 0; y < h; ++y) {
            std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t{y} * locked.pitch, texels.data() + size_t{y} * w,
                        size_t{w} * 4);
        }
        texture->UnlockRect(0);
        return texture;
    }

    void Quad(float x, float y, float w, float h, float u1, float v1) {
        const Vertex v[4] = {{x, y, 0.5f, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                             {x + w, y, 0.5f, 0, 0, 1, 0xFFFFFFFFu, u1, 0},
                             {x, y + h, 0.5f, 0, 0, 1, 0xFFFFFFFFu, 0, v1},
                             {x + w, y + h, 0.5f, 0, 0, 1, 0xFFFFFFFFu, u1, v1}};
        const uint16_t indices[4] = {0, 1, 2, 3};
        device_->DrawIndexedPrimitiveUP(PrimitiveType::TriangleStrip, 0, 4, 2, indices, IndexFormat::Index16, v,
                                        sizeof(Vertex));
    }

    std::unique_ptr<RenderDevice> device_;
    std::shared_ptr<DeviceTexture> layer_, sprite_;
    std::vector<uint32_t> picture_;
    uint32_t changes_ = 0;
};

void BM_ScaledLayer(benchmark::State& state) {
    ScaledScene scene;
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    const bool changing = state.range(1) != 0;
    for (auto _ : state) {
        if (changing) scene.ChangeLayer();
        scene.Frame([&] { scene.DrawLayer(scale); });
    }
}
BENCHMARK(BM_ScaledLayer)->ArgsProduct({{100, 75}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_ShrinkingSprites(benchmark::State& state) {
    ScaledScene scene;
    int frame = 0;
    for (auto _ : state) {
        const float side = 250.0f - static_cast<float>(frame++ % 200);
        scene.Frame([&] { scene.DrawSprites(side); });
    }
}
BENCHMARK(BM_ShrinkingSprites)->Unit(benchmark::kMillisecond);

void BM_AreaAverage(benchmark::State& state) {
    ScaledScene scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            MinifiedTextureCache::AreaAverage(scene.Layer(), kTextureWidth * 3 / 4, kTextureHeight * 3 / 4).data());
    }
}
BENCHMARK(BM_AreaAverage)->Unit(benchmark::kMillisecond);

}  // namespace
