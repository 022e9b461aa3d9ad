#pragma once

#include <cstdint>

#include "particles/ITexture.h"

namespace CorvaneEngine {
class Shader;
}

namespace SceneTools {

// A particle texture on the engine: the picture padded to powers of two (transparent
// black beyond it) under a texture name of its own, in the single stage of an
// alpha-blended shader that the shader manager made for it.
class EmberTexture : public EmberParticles::EmberGraphics::ITexture {
public:
    // The largest side a texture may have.
    static constexpr int kMaxSide = 0x8000;
    static constexpr const char* kNamePrefix = "dummy_particle_texture_name_";

    // `pixels`: width × height pixels, bytes R, G, B, A, rows top to bottom. The caller has
    // checked that both sides lie in 1..kMaxSide and that a shader manager exists.
    EmberTexture(int width, const void* pixels, int height);
    ~EmberTexture() override;
    EmberTexture(const EmberTexture&) = delete;
    EmberTexture& operator=(const EmberTexture&) = delete;

    int OnDeviceLost() override { return 0; }
    int OnDeviceReset() override { return 0; }
    void GetMemoryUsage(int*, int*) override {}

    CorvaneEngine::Shader* GetShader() const { return shader_; }
    // The smallest power of two not below the side, at most kMaxSide.
    static uint32_t PaddedSide(int side);

private:
    CorvaneEngine::Shader* shader_ = nullptr;
};

}  // namespace SceneTools
