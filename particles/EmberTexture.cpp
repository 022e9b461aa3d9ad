/*
 * Turns a kit picture into an engine texture and a shader that draws it. The constructor copies
 * the pixels into a padded image, hands that image to the texture manager and builds a one-stage
 * shader around the result. The destructor gives the shader back to the shader manager.
 */
#include "particles/EmberTexture.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/graphics/Image.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/ShaderTextures.h"
#include "engine/graphics/TextureManager.h"

namespace SceneTools {

namespace {

constexpr uint32_t kBlendSourceAlpha = 4;
constexpr uint32_t kBlendOneMinusSourceAlpha = 5;

uint32_t textureCounter = 0;

}  // namespace

uint32_t EmberTexture::PaddedSide(int side) {
    // A side of 300 gives 512, 512 stays 512, and the second bound ends the loop at kMaxSide.
    uint32_t padded = 1;
    while (padded < static_cast<uint32_t>(side) && padded < kMaxSide) padded <<= 1;
    return padded;
}

EmberTexture::EmberTexture(int width, const void* pixels, int height) {
    using namespace CorvaneEngine;
    auto image = std::make_unique<Image>();
    image->Create(PaddedSide(width), PaddedSide(height), 32);
    image->Fill(0.0f, 0.0f, 0.0f, 0.0f);
    // The kit's first row (its top) goes to the texture's first row, where its v = 0 reads.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Rows are copied one at a time because the padded image may be wider than the source: a width
    // of 300 copies 1200 bytes into a row of 512 pixels.
    for (int y = 0; y < height; ++y) {
        std::memcpy(image->Row(static_cast<uint32_t>(y)), static_cast<const uint8_t*>(pixels) + y * rowBytes, rowBytes);
    }
    // The counter gives each texture its own name, and the descriptor's stage below must use the
    // same one.
    const std::string name = kNamePrefix + std::to_string(++textureCounter);
    ShaderManager* shaders = ShaderManager::Instance();
    Texture2D* texture = shaders->GetTextureManager()->CreateTextureFromImage(name, std::move(image), false, false);
    ShaderDescriptor descriptor;
    descriptor.AddTextureStage(name, false, true);
    shader_ = shaders->CreateShader(ShaderManager::kNoLifetime, descriptor, ShaderManager::kListed, true, true);
    shader_->GetStageStates()[0].textures->SetSlot(0, texture);
    shader_->alphaBlend = true;
    shader_->sourceBlend = kBlendSourceAlpha;
    shader_->destinationBlend = kBlendOneMinusSourceAlpha;
}

EmberTexture::~EmberTexture() {
    // Without a shader manager the shader is left alone.
    if (CorvaneEngine::ShaderManager* shaders = CorvaneEngine::ShaderManager::Instance())
        shaders->DeleteShader(shader_);
}

}  // namespace SceneTools
