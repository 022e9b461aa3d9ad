#pragma once

#include "platform/render/DeviceTexture.h"

#include <memory>

namespace CorvaneEngine {

// What the render system needs of a texture that is bound to a texture stage: its device
// texture. The engine's textures derive from it. A texture that is destroyed leaves the
// render system's state cache, so a new texture made at the same address is bound afresh.
class StageTexture {
public:
    StageTexture(const StageTexture&) = delete;
    StageTexture& operator=(const StageTexture&) = delete;

    // The device texture, made first when the texture has none yet; null when it cannot be
    // made now (the stage is then bound to no texture).
    virtual std::shared_ptr<Platform::DeviceTexture> AcquireDeviceTexture() = 0;

protected:
    StageTexture() = default;
    virtual ~StageTexture();
};

}  // namespace CorvaneEngine
