#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/ShaderDescriptor.h"

namespace CorvaneEngine {

class Texture2D;
class TextureManager;

// The textures of one stage of a material: one slot per frame of a numbered-frame stage, one
// slot otherwise. Shared by every shader stage that names the same files, with a count of the
// stages bound to it. A deferred set loads a frame's texture the first time it is needed.
class ShaderTextures {
public:
    // lifetime: frames without a bind after which the texture manager may drop a texture's
    // device texture (0 or less: never). load false: the set never loads textures by itself.
    ShaderTextures(bool deferred, int32_t lifetime, TextureManager* textureManager, const ShaderDescriptor& descriptor,
                   uint32_t stageIndex, bool load);
    virtual ~ShaderTextures();
    ShaderTextures(const ShaderTextures&) = delete;
    ShaderTextures& operator=(const ShaderTextures&) = delete;

    // Asks the texture manager for the frame's file; sizeMayWait lets a deferred texture learn
    // its size later.
    Texture2D* LoadFrame(uint32_t frame, bool sizeMayWait);
    // Binds the frame's texture (none for an empty slot) to the device stage and sets its
    // filter; false when there was no texture to bind.
    bool Bind(uint32_t deviceStage, uint32_t frame, bool filtered);
    // The frame's texture, loaded now (with its size) when the set is deferred and may load.
    Texture2D* GetFrameTexture(uint32_t frame);

    // The texture in a frame's slot; none for an empty slot or a frame beyond the slots.
    Texture2D* GetSlot(uint32_t frame) const { return frame < frames_.size() ? frames_[frame] : nullptr; }
    // Puts a texture the caller already holds a use of into an empty slot.
    void SetSlot(uint32_t frame, Texture2D* texture);
    uint32_t GetSlotCount() const { return static_cast<uint32_t>(frames_.size()); }

    uint32_t GetUseCount() const { return useCount_; }
    void AddUse() { ++useCount_; }
    // Returns the use count left (never below 0).
    uint32_t RemoveUse() { return useCount_ > 0 ? --useCount_ : 0; }

private:
    // Loads an empty slot when the set is deferred and may load; the slot's texture.
    Texture2D* FillSlot(uint32_t frame, bool sizeMayWait);

    TextureManager* textureManager_;
    ShaderDescriptor descriptor_;
    uint32_t stageIndex_;
    bool deferred_;
    int32_t lifetime_;
    bool load_;
    bool mipMap_;
    std::vector<Texture2D*> frames_;
    uint32_t useCount_ = 0;
};

}  // namespace CorvaneEngine
