/*
 * Renders one fixed, repeatable test frame and reports how many pixels per second the device
 * covers. Pictures are generated once from a constant seed. The DeviceScene constructor creates
 * the device, copies the pictures into textures, sets the states shared by the whole frame and
 * builds the glyph and particle vertices. Each drawing method then changes only texture,
 * transform, blending and depth state, so draws rely on the constructor's states and belong
 * between Begin and End. The benchmark function repeats that sequence, and Report turns the
 * covered pixels into a rate.
 */
#pragma once

// The software render device drawing a hidden-object frame on its own: an opaque
// full-screen layer, four full-screen alpha layers, 120 object sprites, 60 glyph quads and
// 2,000 additive particles at 1366 x 768, from pictures with varied alpha. Shared by the
// device's benchmark and the game-frame benchmark that is measured against it.

#include "platform/render/RenderAdapter.h"
#include "platform/render/RenderDevice.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace BenchDevice {

using namespace Platform;

inline constexpr int kWidth = 1366, kHeight = 768;
inline constexpr int kTextureWidth = 2048, kTextureHeight = 1024;
inline constexpr int kParticles = 2000, kSprites = 120, kGlyphs = 60;

// Passed to the device as raw memory with sizeof(Vertex) as stride, so the field order has to
// agree with the PositionNormalColorTexture format chosen in SetStates.
struct Vertex {
    float x, y, z, nx, ny, nz;
    uint32_t color;
    float u, v;
};

// Pictures with varied alpha, made once; the same pixels feed the device and pixman.
struct Pictures {
    std::vector<uint32_t> layer;     // 2048 x 1024, straight alpha
    std::vector<uint32_t> sprite;    // 128 x 128
    std::vector<uint32_t> glyphs;    // 256 x 256 page
    std::vector<uint32_t> particle;  // 32 x 32 soft disc

    // One generator feeds the pictures in turn, so an extra random() call in an earlier picture
    // changes the pixels of those after it and makes timings incomparable.
    Pictures() {
        std::mt19937 random(5);
        layer.resize(kTextureWidth * kTextureHeight);
        for (size_t i = 0; i < layer.size(); ++i) {
            // Alpha comes in runs, not pure noise: one run of 97 texels in three is clear, and
            // elsewhere one run of 13 in five is opaque. Texel 0 gets 0, texel 130 gets 255 (130 /
            // 97 = 1, 130 / 13 = 10), and texel 100 a random value.
            uint32_t alpha = (i / 97) % 3 == 0 ? 0 : ((i / 13) % 5 == 0 ? 255 : random() & 255);
            layer[i] = (alpha << 24) | (random() & 0xFFFFFF);
        }
        sprite.resize(128 * 128);
        for (uint32_t& t : sprite) t = (random() & 1 ? 0xFF000000u : 0x40000000u) | (random() & 0xFFFFFF);
        glyphs.resize(256 * 256);
        for (uint32_t& t : glyphs) t = ((random() & 3) == 0 ? 0xFF000000u : 0u) | 0xFFFFFF;
        particle.resize(32 * 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                int dx = x - 16, dy = y - 16, d = dx * dx + dy * dy;
                // Alpha falls with the squared distance from (16, 16): 255 in the middle, 191
                // eight texels away. The test for 256 keeps the unsigned result from wrapping;
                // corner (0, 0) has d = 512 and would otherwise come out opaque.
                uint32_t alpha = d >= 256 ? 0 : 255 - d;
                particle[y * 32 + x] = (alpha << 24) | 0xFFC080;
            }
        }
    }

    // Scales each colour byte by alpha, rounding to nearest, and keeps alpha itself: colour 200
    // with alpha 128 becomes (25600 + 127) / 255 = 100.
    static std::vector<uint32_t> Premultiplied(const std::vector<uint32_t>& straight) {
        std::vector<uint32_t> out(straight.size());
        for (size_t i = 0; i < straight.size(); ++i) {
            uint32_t a = straight[i] >> 24, p = a << 24;
            for (int shift = 0; shift < 24; shift += 8)
                p |= ((((straight[i] >> shift) & 255) * a + 127) / 255) << shift;
            out[i] = p;
        }
        return out;
    }
};

// Built on the first call, so whoever calls first pays for it; DeviceScene does so in its
// constructor, ahead of the timed loop.
inline const Pictures& SharedPictures() {
    static const Pictures pictures;
    return pictures;
}

// ---------------------------------------------------------------- the device

class DeviceScene {
public:
    // The device has to exist before the textures, states and draws, which all go through device_.
    explicit DeviceScene(SimdLevel simd) {
        DeviceOptions options;
        options.simd = simd;
        PresentParameters parameters;
        parameters.backBufferWidth = kWidth;
        parameters.backBufferHeight = kHeight;
        RenderAdapter(options).CreateDevice(nullptr, VertexProcessing::Hardware, parameters, device_);
        const Pictures& p = SharedPictures();
        layer_ = Texture(kTextureWidth, kTextureHeight, p.layer);
        sprite_ = Texture(128, 128, p.sprite);
        glyphs_ = Texture(256, 256, p.glyphs);
        particle_ = Texture(32, 32, p.particle);
        SetStates();
        MakeParticles();
        MakeGlyphs();
    }

    RenderDevice& Device() { return *device_; }

    void Begin() {
        device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
        device_->BeginScene();
    }
    void End() { device_->EndScene(); }

    // A 1366 x 768 picture from the layer texture, drawn with the game's half-texel offset.
    void Layer(float scale, bool blend) {
        Use(layer_, kTextureWidth, kTextureHeight, kWidth, kHeight);
        Blend(blend, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha);
        // Set in each drawing method because Particles leaves the depth test on, and that would
        // carry over into the next frame.
        device_->SetRenderState(RenderState::ZEnable, 0u);
        // Scaling keeps the picture centred and whole: 0.5 gives a 683 x 384 quad at (341.5, 192).
        float w = kWidth * scale, h = kHeight * scale;
        Quad((kWidth - w) / 2, (kHeight - h) / 2, w, h, 0xFFFFFFFF);
    }

    void Sprites() {
        Use(sprite_, 128, 128, 96, 96);
        Blend(true, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha);
        device_->SetRenderState(RenderState::ZEnable, 0u);
        for (int i = 0; i < kSprites; ++i) {
            // The remainders scatter the sprites repeatably and keep all 96 pixels on screen:
            // sprite 7 lands at (207, 7). Each sprite is a draw call of its own, unlike the glyphs
            // and particles, which go out in one call each.
            Quad(static_cast<float>((i * 211) % (kWidth - 96)), static_cast<float>((i * 97) % (kHeight - 96)), 96, 96,
                 i % 4 == 0 ? 0xC0FFFFFFu : 0xFFFFFFFFu);
        }
    }

    void Glyphs() {
        Use(glyphs_, 256, 256, 1, 1);
        // Has to follow Use, whose transform it replaces: these vertices already carry their final
        // texture coordinates.
        device_->SetTransform(TextureTransformOf(0), IdentityMatrix4());
        Blend(true, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha);
        device_->SetRenderState(RenderState::ZEnable, 0u);
        Draw(glyphVertices_, glyphIndices_, kGlyphs);
    }

    void Particles() {
        Use(particle_, 32, 32, 1, 1);
        device_->SetTransform(TextureTransformOf(0), IdentityMatrix4());
        Blend(true, BlendFactor::SourceAlpha, BlendFactor::One);
        device_->SetRenderState(RenderState::ZEnable, 1u);
        // The discs all lie at z 0.5 and overlap; without depth writes they add up whatever order
        // they come in.
        device_->SetRenderState(RenderState::ZWriteEnable, 0u);
        Draw(particleVertices_, particleIndices_, kParticles);
    }

private:
    std::shared_ptr<DeviceTexture> Texture(uint32_t w, uint32_t h, const std::vector<uint32_t>& texels) {
        std::shared_ptr<DeviceTexture> texture;
        device_->CreateTexture(w, h, 1, TextureFormat::A8R8G8B8, texture);
        LockedRect locked;
        texture->LockRect(0, locked);
        // Copies all rows as one block, which relies on locked rows lying exactly w * 4 bytes
        // apart and on texels holding w * h entries.
        std::memcpy(locked.bits, texels.data(), texels.size() * 4);
        texture->UnlockRect(0);
        return texture;
    }

    void SetStates() {
        RenderDevice& d = *device_;
        // Maps pixel positions with y pointing down to clip space: x 0 to 1366 becomes -1 to 1, y
        // 0 to 768 becomes 1 to -1, and z passes through unchanged.
        d.SetTransform(TransformKind::Projection,
                       {2.0f / kWidth, 0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1});
        d.SetRenderState(RenderState::Lighting, 0u);
        d.SetRenderState(RenderState::CullMode, CullMode::None);
        for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
            d.SetTextureStageState(s, TextureStageState::TextureTransformFlags, TextureTransformFlags::Count2);
            d.SetTextureStageState(s, TextureStageState::ColorOperation, TextureOperation::Modulate);
            d.SetTextureStageState(s, TextureStageState::AlphaArgument1, TextureArgument::Texture);
            d.SetTextureStageState(s, TextureStageState::AlphaArgument2, TextureArgument::Diffuse);
            // Only stage 0 combines alpha, as texture times vertex alpha, so the sprites' 0xC0 and
            // the particles' 0x80 weaken their blending.
            d.SetTextureStageState(s, TextureStageState::AlphaOperation,
                                   s == 0 ? TextureOperation::Modulate : TextureOperation::Disable);
            d.SetTextureStageState(s, TextureStageState::AddressU, TextureAddress::Clamp);
            d.SetTextureStageState(s, TextureStageState::AddressV, TextureAddress::Clamp);
            d.SetTextureStageState(s, TextureStageState::MagnificationFilter, TextureFilter::Linear);
            d.SetTextureStageState(s, TextureStageState::MinificationFilter, TextureFilter::Linear);
        }
        d.SetVertexFormat(VertexFormat::PositionNormalColorTexture);
    }

    // Binds a texture with the transform that maps a unit quad onto the top-left w x h texels.
    void Use(const std::shared_ptr<DeviceTexture>& texture, float texW, float texH, float w, float h) {
        device_->SetTexture(0, texture);
        // The third row holds the half-texel shift. For the layer, a position x pixels into the
        // quad reads u = (x + 0.5) / 2048, the centre of texel x.
        device_->SetTransform(TextureTransformOf(0),
                              {w / texW, 0, 0, 0, 0, h / texH, 0, 0, 0.5f / texW, 0.5f / texH, 1, 0, 0, 0, 0, 1});
    }

    void Blend(bool on, BlendFactor source, BlendFactor destination) {
        device_->SetRenderState(RenderState::AlphaBlendEnable, on ? 1u : 0u);
        device_->SetRenderState(RenderState::SourceBlend, source);
        device_->SetRenderState(RenderState::DestinationBlend, destination);
    }

    void Quad(float x, float y, float w, float h, uint32_t color) {
        const Vertex v[4] = {{x, y, 0.5f, 0, 0, 1, color, 0, 0},
                             {x + w, y, 0.5f, 0, 0, 1, color, 1, 0},
                             {x, y + h, 0.5f, 0, 0, 1, color, 0, 1},
                             {x + w, y + h, 0.5f, 0, 0, 1, color, 1, 1}};
        const uint16_t indices[4] = {0, 1, 2, 3};
        device_->DrawIndexedPrimitiveUP(PrimitiveType::TriangleStrip, 0, 4, 2, indices, IndexFormat::Index16, v,
                                        sizeof(Vertex));
    }

    // The quads argument must equal indices.size() / 6, as every quad is two triangles of three
    // indices.
    void Draw(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices, int quads) {
        device_->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, static_cast<uint32_t>(vertices.size()),
                                        static_cast<uint32_t>(quads * 2), indices.data(), IndexFormat::Index16,
                                        vertices.data(), sizeof(Vertex));
    }

    static void AddQuad(std::vector<Vertex>& vertices, std::vector<uint16_t>& indices, float x, float y, float w,
                        float h, float u0, float v0, float u1, float v1, uint32_t color, float z) {
        // Taken before the vertices are added, so the second quad's indices are 4, 5, 6, 6, 5, 7.
        // Sixteen-bit indices limit a list to 16,384 quads; 2,000 particles reach index 7999.
        const auto base = static_cast<uint16_t>(vertices.size());
        vertices.push_back({x, y, z, 0, 0, 1, color, u0, v0});
        vertices.push_back({x + w, y, z, 0, 0, 1, color, u1, v0});
        vertices.push_back({x, y + h, z, 0, 0, 1, color, u0, v1});
        vertices.push_back({x + w, y + h, z, 0, 0, 1, color, u1, v1});
        for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(base + k));
    }

    void MakeParticles() {
        std::mt19937 random(11);
        for (int i = 0; i < kParticles; ++i) {
            // The fraction, in steps of 1/256, puts particles between pixels so that linear
            // filtering has real work; the right edge still stays below 1366.
            float x = static_cast<float>(random() % (kWidth - 32)) + (random() % 256) / 256.0f;
            float y = static_cast<float>(random() % (kHeight - 32)) + (random() % 256) / 256.0f;
            uint32_t color = 0x80000000u | (random() & 0xFFFFFF);
            AddQuad(particleVertices_, particleIndices_, x, y, 32, 32, 0, 0, 1, 1, color, 0.5f);
        }
    }

    void MakeGlyphs() {
        for (int i = 0; i < kGlyphs; ++i) {
            // The page is read as 16 cells of 16 x 24 texels per row, with the half-texel shift
            // included here because Glyphs uses an identity transform. Glyph 17 takes column 1,
            // row 1 and is drawn at (489, 600).
            float u = (i % 16) * 16 / 256.0f + 0.5f / 256, v = (i / 16) * 24 / 256.0f + 0.5f / 256;
            AddQuad(glyphVertices_, glyphIndices_, 200.0f + (i % 30) * 17, 600.0f + (i / 30) * 26, 16, 24, u, v,
                    u + 16 / 256.0f, v + 24 / 256.0f, 0xFFFFE0A0u, 0.5f);
        }
    }

    // Declared ahead of the textures, so it is destroyed after these members let go of them.
    std::unique_ptr<RenderDevice> device_;
    std::shared_ptr<DeviceTexture> layer_, sprite_, glyphs_, particle_;
    std::vector<Vertex> particleVertices_, glyphVertices_;
    std::vector<uint16_t> particleIndices_, glyphIndices_;
};

// The device's loops named by the run's argument.
inline SimdLevel SimdOf(const benchmark::State& state) { return static_cast<SimdLevel>(state.range(0)); }

inline const char* SimdName(SimdLevel level) {
    switch (level) {
        case SimdLevel::Sse2:
            return "sse2";
        case SimdLevel::Avx2:
            return "avx2";
        case SimdLevel::Avx512:
            return "avx512";
    }
    return "?";
}

inline void Report(benchmark::State& state, RenderDevice* device, double pixelsPerIteration) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixelsPerIteration));
    if (device) {
        // The added 1 avoids dividing by zero when nothing was drawn, so the share stays just
        // under 1 even if every triangle took the fast path.
        state.counters["fast_share"] = static_cast<double>(device->DrawStatistics().fastTriangles) /
                                       static_cast<double>(device->DrawStatistics().fastTriangles +
                                                           device->DrawStatistics().referenceTriangles + 1);
        // Labels the run with the level the device reports as active, not the one asked for.
        state.SetLabel(SimdName(device->ActiveSimd()));
    }
}

// One hidden-object frame a run, with the device's loops of the run's argument (a SimdLevel).
inline void BM_Device_D_HiddenObjectFrame(benchmark::State& state) {
    // Made outside the loop, so device creation and picture generation are not timed.
    DeviceScene scene(SimdOf(state));
    for (auto _ : state) {
        scene.Begin();
        scene.Layer(1.0f, false);
        for (int i = 0; i < 4; ++i) scene.Layer(1.0f, true);
        scene.Sprites();
        scene.Glyphs();
        scene.Particles();
        scene.End();
        benchmark::DoNotOptimize(scene.Device().BackBufferPixels());
    }
    // Counts covered pixels, transparent ones included: five layers, 120 sprites, 60 glyphs and
    // 2,000 discs make 8,422,400 a frame. Change it along with the draws above, or the reported
    // rate is wrong.
    Report(state, &scene.Device(),
           kWidth * kHeight * 5.0 + kSprites * 96 * 96 + kGlyphs * 16 * 24 + kParticles * 1024.0);
}

}  // namespace BenchDevice
