#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/graphics/SpriteSlots.h"

namespace CorvaneEngine {

class Camera;
class Model;
class ShaderDescriptor;

// Up to a fixed number of camera-facing square sprites drawn as one registered model:
// once a frame UpdateVertices turns every live sprite into a quad facing the group's
// camera, sorted back to front. Particle systems are the users: each owns a group, adds a
// sprite per particle and updates the records directly. Owners register the group with
// the sprite-group manager and take it out again before deleting it.
class SpriteGroup : public SpriteSlots {
public:
    // The model's flags: static, triangle list, vertex colours, depth test, second render
    // list, visible, no depth write, dynamic vertex buffer.
    static constexpr uint32_t kModelFlags = 0x2C04A9;

    SpriteGroup(uint32_t capacity, const ShaderDescriptor& material, bool deferredTextures);
    // The source's sprites and settings with a new registered copy of its model.
    SpriteGroup(const SpriteGroup& source);
    SpriteGroup& operator=(const SpriteGroup&) = delete;
    ~SpriteGroup() override;

    // Rewrites the model's vertices from the live sprites; nothing while the model is hidden.
    void UpdateVertices();

    Model* GetModel() const { return model_; }
    bool IsVisible() const;

    Camera* camera = nullptr;
    bool sort = true;                      // live sprites are ordered by depth
    Vector3 centre;                        // mean position of the sprites drawn by the last update
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};  // multiplies every sprite's colour

private:
    void FillIndicesAndTextureCoordinates();

    Model* model_ = nullptr;
};

}  // namespace CorvaneEngine
