#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineFwd.h"
#include "engine/core/GlobalPointerHolder.h"

namespace CorvaneEngine {

// Makes shaders from material descriptions and files them under a key made from their
// stages, so that shaders naming the same files share their textures. Owns the texture
// manager, advances the frames of its listed shaders once a frame, and keeps the fallback
// material "bad_texture". Made by the engine after the cameras and lights.
class ShaderManager : public GlobalPointerHolder<ShaderManager> {
public:
    // Shader modes: filed and listed (frames advance in Update), filed only, or neither (the
    // caller advances the frames, if at all).
    static constexpr uint32_t kListed = 0;
    static constexpr uint32_t kNotListed = 1;
    static constexpr uint32_t kPrivate = 2;
    // The lifetime of textures that are never dropped for lack of binds.
    static constexpr int32_t kNoLifetime = -1;
    static constexpr const char* kFallbackTextureName = "bad_texture";

    ShaderManager();
    virtual ~ShaderManager();
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    // loadNow false: textures are made without pixels until first bound. noTextures: the
    // shader's texture sets never load by themselves.
    Shader* CreateShader(int32_t lifetime, const ShaderDescriptor& descriptor, uint32_t mode, bool loadNow,
                         bool noTextures);
    Shader* CopyShader(const Shader& source);
    // From a material file; a file that cannot be read gives the default material.
    Shader* LoadShader(std::string_view path, bool loadNow, uint32_t mode);
    // Deletes the shader at once (none does nothing).
    void DeleteShader(Shader* shader);
    // Once a frame: the listed shaders' frames, then the texture manager's ageing and trimming.
    void Update();

    // Per stage, its frame count, "%" and its file name.
    static std::string MakeShaderKey(const ShaderDescriptor& descriptor);

    TextureManager* GetTextureManager() const { return textureManager_.get(); }
    size_t GetShaderCount() const { return keyMap_.size(); }
    Shader* GetFallbackShader() const { return fallbackShader_; }
    // Shaders whose frames Update advances, in update order.
    const std::vector<Shader*>& GetUpdateList() const { return updateList_; }

private:
    // Files the shader under its key (MakeShaderKey of the shader), and in the update list
    // unless it is unlisted.
    void File(Shader* shader, std::string key);
    void MakeFallbackShader();

    std::unique_ptr<TextureManager> textureManager_;
    std::unique_ptr<ShaderTexturesManager> texturesManager_;
    std::multimap<std::string, Shader*> keyMap_;
    std::vector<Shader*> updateList_;
    Shader* fallbackShader_ = nullptr;
};

}  // namespace CorvaneEngine
