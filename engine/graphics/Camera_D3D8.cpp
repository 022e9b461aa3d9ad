/*
 * Adds the device's own projections to the base camera. Each update builds a plain and a z-biased
 * matrix from the visible rectangle, and the two apply methods send one of them to the device,
 * then pass the shared view matrix to the render system.
 */
#include "engine/graphics/Camera_D3D8.h"

#include "engine/graphics/GraphicsDevice.h"
#include "engine/graphics/LogDirect3DError.h"
#include "engine/graphics/RenderSystem.h"

#include <cstring>

namespace CorvaneEngine {

Camera_D3D8::Camera_D3D8(uint32_t projectionKind, GraphicsDevice* device) : Camera(projectionKind), device_(device) {
    // A camera applied before its first update draws with its construction-time rectangles.
    BuildDeviceProjections();
}

void Camera_D3D8::UpdateProjection() {
    // The base goes first, because it computes the visible rectangle that the device projections
    // use.
    Camera::UpdateProjection();
    BuildDeviceProjections();
}

void Camera_D3D8::BuildDeviceProjections() {
    deviceProjection_ = DeviceProjection(farDistance);
    // A farther far plane makes every depth slightly smaller, so the same geometry lands a little
    // nearer: in an orthographic view with near 1 and far 1000, a point 500 away moves from 0.4995
    // to 0.4990.
    zBiasedDeviceProjection_ = DeviceProjection(farDistance + 1.0f);
}

Matrix4 Camera_D3D8::DeviceProjection(float f) const {
    const ViewRectangle& v = visibleRectangle_;
    float n = nearDistance;
    if (!IsPerspective()) return OrthographicProjection(v, n, f);
    // Left-handed: the device looks along +z.
    Matrix4 p = ZeroMatrix();
    p.m[0] = 2 * n / (v.right - v.left);
    p.m[5] = 2 * n / (v.top - v.bottom);
    p.m[8] = (v.right + v.left) / (v.left - v.right);
    p.m[9] = (v.top + v.bottom) / (v.bottom - v.top);
    // Depth runs from 0 at z = n to 1 at z = f after the division by w, which is z here.
    p.m[10] = f / (f - n);
    p.m[11] = 1;
    p.m[14] = n * f / (n - f);
    return p;
}

void Camera_D3D8::Apply() { ApplyWith(deviceProjection_, "Camera_D3D8::Apply"); }

void Camera_D3D8::ApplyZBiased() { ApplyWith(zBiasedDeviceProjection_, "Camera_D3D8::ApplyZBiased"); }

void Camera_D3D8::ApplyWith(const Matrix4& projection, const char* method) {
    if (device_ != nullptr) {
        Platform::Matrix4 deviceMatrix;
        std::memcpy(deviceMatrix.data(), projection.m, sizeof projection.m);
        LogDirect3DError(method, device_->SetTransform(Platform::TransformKind::Projection, deviceMatrix));
    }
    if (RenderSystem* renderSystem = RenderSystem::Instance()) renderSystem->SetViewMatrix(viewMatrix_);
}

}  // namespace CorvaneEngine
