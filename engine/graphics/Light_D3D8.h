#pragma once

#include "engine/graphics/Light.h"

namespace CorvaneEngine {

class GraphicsDevice;

// A light on the device; destroying it switches the device light off.
class Light_D3D8 : public Light {
public:
    // The device is the render system's and is not owned.
    Light_D3D8(uint32_t index, GraphicsDevice* device);
    ~Light_D3D8() override;

    void Refresh() override;

private:
    GraphicsDevice* device_;
};

}  // namespace CorvaneEngine
