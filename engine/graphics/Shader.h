#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderStageState.h"

namespace CorvaneEngine {

class ShaderTexturesManager;
class Texture2D;

// A material in use: its own copy of the description, and per stage the frame clock, the
// current frame or grid cell and the texture set it binds. Texture sets are shared between
// shaders whose stages name the same files; the last stage bound to a set deletes it. Made
// and deleted through the shader manager.
class Shader : public ShaderDescriptor {
public:
    // With a texture set of its own for every stage.
    Shader(ShaderTexturesManager* texturesManager, const ShaderDescriptor& descriptor, bool deferred, bool load,
           int32_t lifetime);
    // Binding the texture sets of an existing shader with the same key.
    Shader(const Shader& existing, const ShaderDescriptor& descriptor);
    // Same textures, frame clocks, frames and transforms as the source; listed.
    Shader(const Shader& source);
    Shader& operator=(const Shader&) = delete;
    ~Shader() override;

    // Advances every stage's frame clock and picks its frame or grid cell.
    void UpdateAnimation();
    // Ask the processor to fetch what UpdateAnimation reads, a level at a time: the shader's
    // own fields, then its stage records (those fields must have arrived), then the stages'
    // frame clocks (the records must have arrived).
    void PrefetchFields() const;
    void PrefetchStageRecords() const;
    void PrefetchFrameClocks() const;
    // Blending, and per stage its texture, addressing and texture transform.
    void SetRenderStates();
    // The texture of one frame of stage 0, loaded now when the set is deferred.
    Texture2D* GetFrameTexture(uint32_t frame);

    ShaderTexturesManager* GetTexturesManager() const { return texturesManager_; }
    std::vector<ShaderStageState>& GetStageStates() { return stageStates_; }
    const std::vector<ShaderStageState>& GetStageStates() const { return stageStates_; }

    // The shader is not in the shader manager's update list.
    bool notListed = false;

private:
    static std::unique_ptr<AnimationControl> MakeStageAnimation(const ShaderStage& stage);
    void AddStageState(ShaderTextures* textures);
    void UpdateStage(const ShaderStage& stage, ShaderStageState& state);
    void BindStage(uint32_t index);

    ShaderTexturesManager* texturesManager_;
    std::vector<ShaderStageState> stageStates_;
};

}  // namespace CorvaneEngine
