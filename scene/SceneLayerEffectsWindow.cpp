/*
 * Builds a GUI window and a blended material, and joins them by way of the window's model. Create
 * keeps just the window pointer; ShownTexture walks from it through model and material to slot 0
 * of the first stage, and TextureImage, TextureImageOfSize and Upload all start from that lookup.
 * They work on whatever texture sits in the slot at that moment, and answer null or do nothing
 * when a link is missing.
 */
#include "scene/SceneLayerEffectsWindow.h"

#include "engine/graphics/Image.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/ShaderTextures.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureImage.h"
#include "engine/graphics/TextureManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"

namespace SceneTools {

namespace {

constexpr uint32_t kSourceAlpha = 4;
constexpr uint32_t kOneMinusSourceAlpha = 5;

}  // namespace

SceneLayerEffectsWindow::~SceneLayerEffectsWindow() { Remove(); }

bool SceneLayerEffectsWindow::Create(CorvaneEngine::GUIWindow* parent, const CorvaneEngine::Vector2& position,
                                     const CorvaneEngine::Vector2& size, const std::string& textureName,
                                     std::unique_ptr<CorvaneEngine::Image> picture) {
    // The old window goes first, even when the manager check below then fails, so after a false
    // answer Exists is false too.
    Remove();
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    CorvaneEngine::ShaderManager* shaders = CorvaneEngine::ShaderManager::Instance();
    if (gui == nullptr || shaders == nullptr) return false;
    const CorvaneEngine::ShaderDescriptor plain;
    window_ = gui->CreateImageWindow(position, size, nullptr, &plain, parent);
    window_->visible = true;
    window_->UpdateVisible();

    CorvaneEngine::Texture2D* texture =
        shaders->GetTextureManager()->CreateTextureFromImage(textureName, std::move(picture), false, false);
    CorvaneEngine::ShaderDescriptor descriptor;
    descriptor.AddTextureStage(textureName, false, true);
    descriptor.alphaBlend = true;
    descriptor.sourceBlend = kSourceAlpha;
    descriptor.destinationBlend = kOneMinusSourceAlpha;
    CorvaneEngine::Shader* material = shaders->CreateShader(CorvaneEngine::ShaderManager::kNoLifetime, descriptor,
                                                            CorvaneEngine::ShaderManager::kListed, true, true);
    // The slot filled here is the one ShownTexture reads later; a null texture leaves it as
    // CreateShader made it.
    if (texture != nullptr) material->GetStageStates()[0].textures->SetSlot(0, texture);
    window_->SetSize(size);
    if (CorvaneEngine::Model* model = window_->GetModel()) model->SetShader(*material);
    // The material is given up after the model has received it; later lookups go through the
    // model, not this pointer.
    shaders->DeleteShader(material);
    return true;
}

void SceneLayerEffectsWindow::Remove() {
    if (window_ == nullptr) return;
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    // Without the GUI manager its lists have deleted the window already.
    if (gui != nullptr && gui->GetWindows().Remove(window_)) delete window_;
    // Cleared on both paths, so the destructor after an explicit Remove returns at once.
    window_ = nullptr;
}

CorvaneEngine::Texture2D* SceneLayerEffectsWindow::ShownTexture() const {
    CorvaneEngine::Model* model = window_ != nullptr ? window_->GetModel() : nullptr;
    CorvaneEngine::Shader* material = model != nullptr ? model->GetMaterial() : nullptr;
    if (material == nullptr || material->GetStageStates().empty()) return nullptr;
    CorvaneEngine::ShaderTextures* textures = material->GetStageStates()[0].textures;
    return textures != nullptr ? textures->GetSlot(0) : nullptr;
}

CorvaneEngine::Image* SceneLayerEffectsWindow::TextureImage() const {
    CorvaneEngine::Texture2D* texture = ShownTexture();
    if (texture == nullptr) return nullptr;
    CorvaneEngine::TextureImage& image = texture->GetImage();
    if (image.GetColourImage() != nullptr) return image.GetColourImage();
    return image.GetMipLevels().empty() ? nullptr : image.GetMipLevels().front().get();
}

CorvaneEngine::Image* SceneLayerEffectsWindow::TextureImageOfSize(uint32_t width, uint32_t height) const {
    CorvaneEngine::Image* image = TextureImage();
    // A caller that fills width times height pixels depends on all these checks: with 64 by 32
    // asked for, a 64 by 64 picture answers null.
    if (image == nullptr || !image->HasPixels() || image->GetBits() != 32 || image->GetWidth() != width ||
        image->GetHeight() != height) {
        return nullptr;
    }
    return image;
}

void SceneLayerEffectsWindow::Upload() const {
    CorvaneEngine::Texture2D* texture = ShownTexture();
    if (texture == nullptr) return;
    // The mip images are rebuilt from the changed picture before the upload, which would otherwise
    // send the old ones.
    texture->GetImage().GenerateMipmaps();
    texture->UploadLevels();
}

}  // namespace SceneTools
