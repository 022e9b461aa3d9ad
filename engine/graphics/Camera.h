#pragma once

#include "engine/core/Matrix4.h"
#include "engine/core/Vector3.h"
#include "engine/graphics/Frustum.h"
#include "engine/graphics/Quaternion.h"

#include <cstdint>
#include <memory>

namespace CorvaneEngine {

// Turns the window's shape and the camera's settings into the projection and view matrices
// the device draws with, the camera's axes and the frustum models are culled against.
// Made by the render system's factory and owned by the camera manager, which updates every
// camera once a frame. Settings changed by the camera's owner take effect at the next update.
class Camera {
public:
    struct ViewRectangle {
        float top = 1.0f;
        float bottom = -1.0f;
        float left = -1.0f;
        float right = 1.0f;
    };

    static constexpr uint32_t kPerspective = 0;
    static constexpr uint32_t kOrthographic = 1;

    explicit Camera(uint32_t projectionKind);
    virtual ~Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Rectangles, projection, view, axes and frustum from the settings and the window.
    virtual void UpdateProjection();
    // Give the device the camera's projection (plain or with the far distance moved out by
    // one unit) and view.
    virtual void Apply() {}
    virtual void ApplyZBiased() {}

    const Matrix4& GetProjectionMatrix() const { return projectionMatrix_; }
    const Matrix4& GetViewMatrix() const { return viewMatrix_; }
    const ViewRectangle& GetViewRectangle() const { return viewRectangle_; }
    // The view rectangle fitted to the desktop's shape in full screen; the device matrices
    // are built from it.
    const ViewRectangle& GetVisibleRectangle() const { return visibleRectangle_; }
    const Vector3& GetRightAxis() const { return rightAxis_; }
    const Vector3& GetUpAxis() const { return upAxis_; }
    // The camera looks along the negative z axis; this axis has length 1.
    const Vector3& GetZAxis() const { return zAxis_; }
    const Frustum& GetFrustum() const { return *frustum_; }

    // Settings, set directly by the camera's owner.
    float viewAdjustmentFactor = 1.0f;  // above 1: the view adjustment matrix applies
    Matrix4 viewAdjustmentMatrix;       // column-vector layout
    uint32_t projectionKind;
    float nearDistance = 1.0f;
    float farDistance = 1000.0f;
    float fieldOfView = 1.5707964f;  // radians; perspective only
    float viewWidth = 1.0f;          // orthographic view size in world units
    float viewHeight = 1.0f;
    Quaternion orientation;  // camera space to world space
    Vector3 position;
    bool animated = false;  // the animation matrix applies
    Matrix4 animationMatrix;
    Matrix4 modelTransform;  // applied by models while the flag is set
    bool modelTransformFlag = false;

protected:
    // Applies the view adjustment to a view matrix in column-vector layout.
    virtual void UpdateView(Matrix4& view) const;

    bool IsPerspective() const { return projectionKind == kPerspective; }
    static Matrix4 ZeroMatrix();
    // The orthographic projection of a rectangle in the row-vector layout; the device's is
    // the same.
    static Matrix4 OrthographicProjection(const ViewRectangle& rectangle, float nearDistance, float farDistance);

    Matrix4 projectionMatrix_;
    Matrix4 viewMatrix_;
    ViewRectangle viewRectangle_;
    ViewRectangle visibleRectangle_;

private:
    void UpdatePerspectiveRectangles(float gameAspect);
    void UpdateOrthographicRectangles();
    void BuildProjectionMatrix();
    void BuildViewMatrix();
    void UpdateAxes();

    Vector3 rightAxis_;
    Vector3 upAxis_;
    Vector3 zAxis_;
    std::unique_ptr<Frustum> frustum_;
};

}  // namespace CorvaneEngine
