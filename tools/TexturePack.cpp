/*
 * Joins a material to the layers whose frames index its pages. Either constructor leaves at least
 * one layer and a shader obtained from the shader manager, which the destructor gives back. A pack
 * read from a file goes through CheckFrames, after which its frames name a page the material has
 * or kNoPage. Lookups by name go through FindLayer, which logs a miss and returns null for its
 * callers to replace with a fallback.
 */
#include "tools/TexturePack.h"

#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsFiles.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderManager.h"

namespace GameTools {

namespace {

using CorvaneEngine::ShaderManager;
using CorvaneEngine::ToWideString;
using CorvaneEngine::UIntToWString;

std::u16string FrameText(std::string_view pack, std::string_view layer, std::size_t frame) {
    return u"Texture pack '" + ToWideString(pack) + u"': frame " + UIntToWString(static_cast<uint32_t>(frame)) +
           u" of layer '" + ToWideString(layer) + u"'";
}

}  // namespace

TexturePack::TexturePack(const CorvaneEngine::Shader& shader)
    : name_(kDefaultName), shader_(ShaderManager::Instance()->CopyShader(shader)) {
    TexturePackLayer& layer = layers_[kDefaultName];
    // A default frame already covers page 0 from corner (0, 0) to (1, 1) and has no mask.
    layer.frames.emplace_back();
}

TexturePack::TexturePack(std::string_view path, bool temporaryTextures) : name_(path) {
    shader_ = ShaderManager::Instance()->LoadShader(CorvaneEngine::MaterialPathBeside(path), !temporaryTextures,
                                                    ShaderManager::kListed);
    try {
        TexturePackFile::Read(path, layers_);
    } catch (const CorvaneEngine::Error& error) {
        // The destructor does not run for a constructor that throws, so the shader is given back
        // here.
        ShaderManager::Instance()->DeleteShader(shader_);
        throw CorvaneEngine::Error(error.GetMessage());
    }
    CheckFrames();
}

TexturePack::~TexturePack() {
    if (auto* shaders = ShaderManager::Instance()) shaders->DeleteShader(shader_);
}

uint32_t TexturePack::PageCountOf(const CorvaneEngine::Shader& shader) {
    return shader.stages.empty() ? 0 : shader.stages.front().TextureCount();
}

void TexturePack::CheckFrames() {
    const uint32_t pages = PageCountOf(*shader_);
    for (auto& [layerName, layer] : layers_) {
        for (std::size_t i = 0; i < layer.frames.size(); ++i) {
            TexturePackFrame& frame = layer.frames[i];
            // Pages count from 0: with 4 pages, 3 is the last one kept and 4 becomes kNoPage.
            if (frame.page != TexturePackFrame::kNoPage && frame.page >= pages) {
                CorvaneEngine::LogError(FrameText(name_, layerName, i) + u" shows page " + UIntToWString(frame.page) +
                                        u" of " + UIntToWString(pages) + u"; it shows no page");
                frame.page = TexturePackFrame::kNoPage;
            }
            // Widened so the product cannot overflow 32 bits. Bytes round up: a 10 by 3 mask has
            // 30 bits and needs 4 bytes. A shorter mask is only logged; IsOpaqueAt treats the
            // absent bits as transparent.
            const uint64_t maskBits = uint64_t{frame.maskWidth} * frame.maskHeight;
            if (!frame.mask.empty() && frame.mask.size() < (maskBits + 7) / 8) {
                CorvaneEngine::LogError(FrameText(name_, layerName, i) + u" has a mask shorter than its size");
            }
        }
    }
}

const TexturePackLayer* TexturePack::FindLayer(std::string_view layerName) const {
    const auto found = layers_.find(std::string(layerName));
    if (found != layers_.end()) return &found->second;
    CorvaneEngine::LogError(u"Texture pack '" + ToWideString(name_) + u"' is not contain '" + ToWideString(layerName) +
                            u"' layer");
    return nullptr;
}

uint32_t TexturePack::GetLayerSize(std::string_view layerName) const {
    const TexturePackLayer* layer = FindLayer(layerName);
    return layer != nullptr ? static_cast<uint32_t>(layer->frames.size()) : 1;
}

const TexturePackLayer& TexturePack::GetLayer(std::string_view layerName) const {
    const TexturePackLayer* layer = FindLayer(layerName);
    // There is a first layer to return because the reader refuses a file without layers.
    return layer != nullptr ? *layer : layers_.begin()->second;
}

}  // namespace GameTools
