#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "scene/SceneAnimationState.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace SceneTools {

// The saved state of one layer. Its record: name (short string), clock, opacity (f32),
// visible, enabled (bytes), position, scale (two f32 each), cursor (short string), colour
// (four f32), draw-order offset (i32), flipped (byte), rotation (f32), pivot (two f32),
// scene-player state (short string), then the blocks of the layer's sub-animation states.
class SceneLayerState {
public:
    SceneLayerState() = default;
    virtual ~SceneLayerState() = default;
    SceneLayerState(const SceneLayerState&) = delete;
    SceneLayerState& operator=(const SceneLayerState&) = delete;

    virtual void Save(CorvaneEngine::FileBinary& file) const;
    // A record of another layer name ends the program.
    virtual void Load(CorvaneEngine::FileBinary& file);

    std::string name;
    std::unique_ptr<SceneAnimationState> animation;
    float clock = 0.0f;
    float opacity = 1.0f;
    CorvaneEngine::Vector2 position;
    CorvaneEngine::Vector2 scale;
    bool visible = true;
    bool enabled = true;
    std::string cursor;
    CorvaneEngine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t height = 0;
    bool flipped = false;
    float rotation = 0.0f;
    CorvaneEngine::Vector2 pivot;
    std::string scenePlayerState;
};

}  // namespace SceneTools
