#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/TexturePackFile.h"
#include "tools/TexturePackLayer.h"

namespace CorvaneEngine {
class Shader;
}

namespace GameTools {

// The frames of sprite animations packed onto the pages of one material: named layers,
// each an animation of frame records (a rectangle of a page, maybe turned, an offset and
// an optional hit mask). Read from a "GFTPF" file; the pages are the frames of the ".srf"
// material of the same name. A frame naming a page the material does not have shows no
// page. The pack never changes after reading.
class TexturePack {
public:
    static constexpr const char* kDefaultName = "default";

    // The default pack: a copy of the shader and one layer "default" of one whole-page frame.
    explicit TexturePack(const CorvaneEngine::Shader& shader);
    // Reads the pack file; a file that cannot be read is raised as Error.
    TexturePack(std::string_view path, bool temporaryTextures);
    TexturePack(const TexturePack&) = delete;
    TexturePack& operator=(const TexturePack&) = delete;
    virtual ~TexturePack();

    // The frame count of a layer; 1 (logged) for a name that is not a layer.
    uint32_t GetLayerSize(std::string_view layerName) const;
    // The layer; for a name that is not a layer, logged, the first layer in name order.
    const TexturePackLayer& GetLayer(std::string_view layerName) const;

    CorvaneEngine::Shader* GetShader() const { return shader_; }
    const std::string& GetName() const { return name_; }
    const TexturePackFile::Layers& GetLayers() const { return layers_; }

    // The pages a material shows: the frames of its first stage when that stage holds
    // numbered frames, else one page; none without stages.
    static uint32_t PageCountOf(const CorvaneEngine::Shader& shader);

private:
    const TexturePackLayer* FindLayer(std::string_view layerName) const;
    void CheckFrames();

    std::string name_;
    CorvaneEngine::Shader* shader_ = nullptr;
    TexturePackFile::Layers layers_;
};

}  // namespace GameTools
