#pragma once

#include "engine/graphics/Camera.h"

namespace CorvaneEngine {

class GraphicsDevice;

// A camera that gives the device its projection, built from the visible rectangle in the
// device's left-handed form, and its view through the render system's state cache.
class Camera_D3D8 : public Camera {
public:
    // The device is the render system's and is not owned.
    Camera_D3D8(uint32_t projectionKind, GraphicsDevice* device);

    void UpdateProjection() override;
    // The projection goes to the device on every call; the view only when it changed.
    void Apply() override;
    void ApplyZBiased() override;

    const Matrix4& GetDeviceProjection() const { return deviceProjection_; }
    const Matrix4& GetZBiasedDeviceProjection() const { return zBiasedDeviceProjection_; }

private:
    void BuildDeviceProjections();
    Matrix4 DeviceProjection(float farDistance) const;
    void ApplyWith(const Matrix4& projection, const char* method);

    GraphicsDevice* device_;
    Matrix4 deviceProjection_;
    Matrix4 zBiasedDeviceProjection_;
};

}  // namespace CorvaneEngine
