#pragma once

namespace CorvaneEngine {

class TextureManager;

// Where shaders find the texture manager their texture sets load from and release to.
class ShaderTexturesManager {
public:
    explicit ShaderTexturesManager(TextureManager* textureManager) : textureManager_(textureManager) {}
    virtual ~ShaderTexturesManager() = default;
    ShaderTexturesManager(const ShaderTexturesManager&) = delete;
    ShaderTexturesManager& operator=(const ShaderTexturesManager&) = delete;

    TextureManager* GetTextureManager() const { return textureManager_; }

private:
    TextureManager* textureManager_;
};

}  // namespace CorvaneEngine
