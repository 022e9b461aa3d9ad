/*
 * Rebuilds a camera's derived state from its settings and the window. The order in
 * UpdateProjection matters: the projection needs the view rectangle, the axes are read out of the
 * view matrix, and the frustum takes both matrices. Two rectangles are kept: the view rectangle
 * has the game's shape and feeds the projection and frustum here, while the visible one is also
 * fitted to the desktop in full screen. Matrices are stored in row-vector layout, but the view is
 * composed in column-vector layout and transposed at the end.
 */
#include "engine/graphics/Camera.h"

#include "engine/core/Window.h"
#include "engine/graphics/QuaternionMath.h"

#include <algorithm>
#include <cmath>

namespace CorvaneEngine {

Camera::Camera(uint32_t kind) : projectionKind(kind), frustum_(std::make_unique<Frustum>()) {}

void Camera::UpdateProjection() {
    Window* window = Window::Instance();
    float gameAspect = window != nullptr ? window->GetGameAspectRatio() : 1.0f;
    if (IsPerspective()) {
        UpdatePerspectiveRectangles(gameAspect);
    } else {
        UpdateOrthographicRectangles();
    }
    BuildProjectionMatrix();
    BuildViewMatrix();
    UpdateAxes();
    frustum_->Update(projectionMatrix_, viewMatrix_);
}

void Camera::UpdatePerspectiveRectangles(float gameAspect) {
    // The field of view is scaled by the aspect ratio and quartered to give the vertical half
    // angle. With near distance 1, 90 degrees and 4:3 that is 30 degrees, so h is about 0.577 and
    // the half width about 0.770.
    float h = nearDistance * std::tan(fieldOfView * gameAspect * 0.25f);
    viewRectangle_ = ViewRectangle{h, -h, -h * gameAspect, h * gameAspect};
    visibleRectangle_ = viewRectangle_;
    Window* window = Window::Instance();
    if (window == nullptr || !window->IsFullScreen()) return;
    if (window->IsDesktopWiderThanGame()) {
        // A 16:9 desktop with a 4:3 game widens by 1.333, so more is seen at the sides and nothing
        // is stretched.
        float widen = window->GetDesktopAspectRatio() / window->GetGameAspectRatio();
        visibleRectangle_.left *= widen;
        visibleRectangle_.right *= widen;
    } else if (window->IsDesktopNarrowerThanGame()) {
        float heighten = window->GetGameAspectRatio() / window->GetDesktopAspectRatio();
        visibleRectangle_.top *= heighten;
        visibleRectangle_.bottom *= heighten;
    }
}

void Camera::UpdateOrthographicRectangles() {
    float w = viewWidth;
    float h = viewHeight;
    viewRectangle_ = ViewRectangle{h, 0, 0, w};
    visibleRectangle_ = viewRectangle_;
    Window* window = Window::Instance();
    if (window == nullptr || !window->IsFullScreen()) return;
    // The visible width is never cut below 1024 units; a narrower desktop shows more height.
    float d = window->GetDesktopAspectRatio();
    // x and y are cut from each side, and negative values add to it. For a 1280 by 768 view, a 4:3
    // desktop gives x = 128 and y = 0; a 5:4 one is held at x = 128 and gets y = -25.6, so 25.6
    // more units show above and below.
    float x = std::min(0.5f * (w - h * d), 0.5f * (w - 1024.0f));
    float y = 0.5f * (h - (w - 2.0f * x) / d);
    visibleRectangle_.left += x;
    visibleRectangle_.right -= x;
    visibleRectangle_.bottom += y;
    visibleRectangle_.top -= y;
}

Matrix4 Camera::ZeroMatrix() {
    Matrix4 zero;
    std::fill(std::begin(zero.m), std::end(zero.m), 0.0f);
    return zero;
}

Matrix4 Camera::OrthographicProjection(const ViewRectangle& v, float n, float f) {
    Matrix4 p = ZeroMatrix();
    p.m[0] = 2 / (v.right - v.left);
    p.m[5] = 2 / (v.top - v.bottom);
    // Depth runs from 0 at z = -n to 1 at z = -f.
    p.m[10] = 1 / (n - f);
    p.m[12] = -(v.right + v.left) / (v.right - v.left);
    p.m[13] = -(v.top + v.bottom) / (v.top - v.bottom);
    p.m[14] = n / (n - f);
    p.m[15] = 1;
    return p;
}

void Camera::BuildProjectionMatrix() {
    const ViewRectangle& v = viewRectangle_;
    float n = nearDistance;
    float f = farDistance;
    if (!IsPerspective()) {
        projectionMatrix_ = OrthographicProjection(v, n, f);
        return;
    }
    Matrix4 p = ZeroMatrix();
    p.m[0] = 2 * n / (v.right - v.left);
    p.m[5] = 2 * n / (v.top - v.bottom);
    p.m[8] = (v.right + v.left) / (v.right - v.left);
    p.m[9] = (v.top + v.bottom) / (v.top - v.bottom);
    // Depth runs from -1 at z = -n to 1 at z = -f after the division by w, which is -z.
    p.m[10] = -(f + n) / (f - n);
    p.m[11] = -1;
    p.m[14] = -2 * f * n / (f - n);
    projectionMatrix_ = p;
}

void Camera::BuildViewMatrix() {
    // The orientation goes from camera to world, so its transpose, the inverse of a pure rotation,
    // is used. The rightmost factor acts first: points are moved by -position and then turned.
    Matrix4 view = MultiplyMatrix4(TransposeMatrix4(QuaternionToMatrix(orientation)),
                                   MakeTranslationMatrix(Vector3{-position.x, -position.y, -position.z}));
    if (animated) view = MultiplyMatrix4(view, animationMatrix);
    UpdateView(view);
    viewMatrix_ = TransposeMatrix4(view);
}

void Camera::UpdateView(Matrix4& view) const {
    if (viewAdjustmentFactor > 1.0f) view = MultiplyMatrix4(view, viewAdjustmentMatrix);
}

void Camera::UpdateAxes() {
    const float* m = viewMatrix_.m;
    // In row-vector layout each camera axis is a column of the view matrix. Only the z axis is
    // normalised, so the other two keep any scale from the animation or adjustment matrix.
    rightAxis_ = Vector3{m[0], m[4], m[8]};
    upAxis_ = Vector3{m[1], m[5], m[9]};
    zAxis_ = Vector3{m[2], m[6], m[10]};
    Vector3::SetLength(zAxis_, 1.0f);
}

}  // namespace CorvaneEngine
