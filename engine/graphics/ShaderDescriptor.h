#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/ShaderStage.h"

namespace CorvaneEngine {

class FileBinary;
class Model;

// A material as a plain value: texture filtering, alpha blending with its blend factors
// and the texture stages. Read from a ".srf" file or built in code with the stage
// builders, copied freely; the shader manager turns it into live textures.
class ShaderDescriptor {
public:
    static constexpr uint32_t kFormatVersion = 302;
    // Frame file names are built in buffers of this many characters.
    static constexpr size_t kMaxFrameFileName = 260;

    // Filtered, no blending, both blend factors 0, no stages.
    ShaderDescriptor();
    // Reads a material file through the file manager. A file that cannot be opened or read
    // or is not a material of this version is logged as an error and raised as Error.
    explicit ShaderDescriptor(std::string_view path);
    ShaderDescriptor(const ShaderDescriptor&) = default;
    ShaderDescriptor& operator=(const ShaderDescriptor&) = default;
    virtual ~ShaderDescriptor();

    // Each builder appends a stage and returns its index. A border-clamped stage clamps
    // its texture coordinates; any other wraps.
    uint32_t AddTextureStage(std::string_view fileName, bool mipMap, bool borderClamp);
    uint32_t AddFrameSequenceStage(std::string_view fileName, uint16_t frameCount, float framesPerSecond, bool mipMap,
                                   bool borderClamp);
    uint32_t AddTileGridStage(uint32_t columns, uint32_t rows, std::string_view fileName, uint16_t frameCount,
                              float speed, bool mipMap, bool borderClamp);

    // The file of one frame of a stage: for numbered frames the name's last characters
    // become the frame number (a name shorter than the number stays as it is); every frame
    // of any other stage uses the stored name.
    std::string GetFrameFileName(uint32_t stage, uint32_t frame) const;

    // The model's material becomes a shader made for this description (textures loaded at
    // once, no lifetime limit, frames advanced by the shader manager).
    void Apply(Model& model) const;

    bool filtered = true;
    bool alphaBlend = false;
    uint32_t sourceBlend = 0;
    uint32_t destinationBlend = 0;
    std::vector<ShaderStage> stages;

private:
    void ReadFile(FileBinary& file, std::string_view path);
    static void ReadStage(FileBinary& file, std::string_view materialPath, ShaderStage& stage);
    uint32_t AppendStage(ShaderStage stage, bool mipMap, bool borderClamp);
};

}  // namespace CorvaneEngine
