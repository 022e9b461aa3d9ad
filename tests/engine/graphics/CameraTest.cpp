/*
 * Checks what a camera computes from its settings and the window: the view and visible rectangles,
 * the matrices, the frustum planes, and the calls that reach the device. Fields such as position,
 * viewWidth and nearDistance are plain inputs; they take effect when UpdateProjection runs, or
 * UpdateScreenSize on the manager for its cameras. The view rectangle follows the game's shape,
 * while the visible rectangle is also fitted to the desktop in full screen. The manager's test
 * covers how camera ids are handed out again.
 */
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Camera_D3D8.h"
#include "engine/graphics/Frustum.h"
#include "tests/engine/graphics/GraphicsTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace GraphicsTest;
using CorvaneEngine::Camera;
using CorvaneEngine::CameraManager;

// The tolerance allows for expected values written with four decimals. Top is the larger number,
// as y points up.
void ExpectRectangle(const Camera::ViewRectangle& r, float top, float bottom, float left, float right) {
    EXPECT_NEAR(r.top, top, 1e-3);
    EXPECT_NEAR(r.bottom, bottom, 1e-3);
    EXPECT_NEAR(r.left, left, 1e-3);
    EXPECT_NEAR(r.right, right, 1e-3);
}

TEST(CameraRectangles, PerspectiveFollowsTheGameAspectAndTheDesktopInFullScreen) {
    {
        // In a window the desktop's shape plays no part, so both rectangles agree although this
        // desktop is 16:9. The half width follows from the half height and the game's 4:3 shape:
        // 0.5774 * 4 / 3 = 0.7698.
        GraphicsTestEnvironment environment({800, 600, 1920, 1080, false});
        auto& renderSystem = environment.Start();
        auto camera = renderSystem.CreateCamera(Camera::kPerspective);
        camera->UpdateProjection();
        ExpectRectangle(camera->GetViewRectangle(), 0.5774f, -0.5774f, -0.7698f, 0.7698f);
        ExpectRectangle(camera->GetVisibleRectangle(), 0.5774f, -0.5774f, -0.7698f, 0.7698f);
    }
    {
        // A desktop within 0.01 of the game's shape changes nothing; a wider one widens.
        GraphicsTestEnvironment environment({800, 600, 1025, 768, true});
        auto& renderSystem = environment.Start();
        auto camera = renderSystem.CreateCamera(Camera::kPerspective);
        camera->UpdateProjection();
        ExpectRectangle(camera->GetVisibleRectangle(), 0.5774f, -0.5774f, -0.7698f, 0.7698f);
        environment.window->SetDesktop(1600, 900);
        camera->UpdateProjection();
        // 1.7778 / 1.3333 = 1.3333, so the half width grows from 0.7698 to 1.0264 and the height
        // stays. The view rectangle keeps the game's shape.
        float widen = (16.0f / 9.0f) / (4.0f / 3.0f);
        ExpectRectangle(camera->GetVisibleRectangle(), 0.5774f, -0.5774f, -0.7698f * widen, 0.7698f * widen);
        ExpectRectangle(camera->GetViewRectangle(), 0.5774f, -0.5774f, -0.7698f, 0.7698f);
        environment.window->SetDesktop(1280, 1024);
        camera->UpdateProjection();
        // A narrower desktop adds height instead of cutting width: 1.3333 / 1.25 = 1.0667 takes
        // the half height from 0.5774 to about 0.6159.
        float heighten = (4.0f / 3.0f) / 1.25f;
        ExpectRectangle(camera->GetVisibleRectangle(), 0.5774f * heighten, -0.5774f * heighten, -0.7698f, 0.7698f);
    }
}

// One view size and desktop, with the edges of the visible rectangle expected for them in view
// units.
struct OrthographicCase {
    float viewWidth, viewHeight;
    uint32_t desktopWidth, desktopHeight;
    float top, bottom, left, right;
};

TEST(CameraRectangles, OrthographicViewsFitTheDesktopWithoutCuttingBelow1024Units) {
    // A 1366 wide view on 4:3 shows 1024 units, cutting (1366 - 1024) / 2 = 171 from each side. On
    // 5:4 the width stays at 1024 and the height becomes 1024 / 1.25 = 819.2, so 25.6 units are
    // added above and below. On 16:9 a 1024x768 view keeps its height and widens to 1365.33, which
    // adds 170.667 at each side.
    const OrthographicCase cases[] = {
        {1366, 768, 1024, 768, 768, 0, 171, 1195},              // 4:3
        {1366, 768, 1280, 1024, 793.6f, -25.6f, 171, 1195},     // 5:4
        {1024, 768, 1920, 1080, 768, 0, -170.667f, 1194.667f},  // 16:9: wider than the view
    };
    for (const OrthographicCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktopWidth) + "x" + std::to_string(c.desktopHeight));
        GraphicsTestEnvironment environment({1366, 768, c.desktopWidth, c.desktopHeight, true});
        auto& renderSystem = environment.Start();
        auto camera = renderSystem.CreateCamera(Camera::kOrthographic);
        camera->viewWidth = c.viewWidth;
        camera->viewHeight = c.viewHeight;
        camera->nearDistance = 500;
        camera->farDistance = -500;
        camera->UpdateProjection();
        ExpectRectangle(camera->GetVisibleRectangle(), c.top, c.bottom, c.left, c.right);
        ExpectRectangle(camera->GetViewRectangle(), c.viewHeight, 0, 0, c.viewWidth);
        // The device projection maps the visible rectangle onto the whole target.
        auto& d3dCamera = static_cast<CorvaneEngine::Camera_D3D8&>(*camera);
        // Points are row vectors here: x is scaled by element 0 and moved by element 12, y by
        // elements 5 and 13, z by 10 and 14.
        const float* p = d3dCamera.GetDeviceProjection().m;
        EXPECT_NEAR(c.left * p[0] + p[12], -1, 1e-5);
        EXPECT_NEAR(c.right * p[0] + p[12], 1, 1e-5);
        EXPECT_NEAR(c.top * p[5] + p[13], 1, 1e-5);
        // Near 500 and far -500 map depth 500 to 0 and -500 to 1 after the view's z flip.
        EXPECT_NEAR(-500 * p[10] + p[14], 0, 1e-6);
        EXPECT_NEAR(500 * p[10] + p[14], 1, 1e-6);
    }
}

TEST(CameraMatrices, ViewAxesAndApply) {
    GraphicsTestEnvironment environment;
    auto& renderSystem = environment.Start();
    RecordingGraphicsDevice& device = *environment.device;
    auto camera = renderSystem.CreateCamera(Camera::kPerspective);

    // Before its first update the camera draws with its starting rectangles.
    EXPECT_NE(static_cast<CorvaneEngine::Camera_D3D8&>(*camera).GetDeviceProjection().m[0], 0.0f);
    EXPECT_TRUE(CorvaneEngine::Matrix4::IsEqual(camera->GetViewMatrix(), CorvaneEngine::Matrix4::Identity()));

    // A quarter turn around y of a quaternion twice the unit length, then a move.
    float half = std::sqrt(0.5f) * 2;
    // Both parts are about 1.414, so the quaternion's length is 2. The axes below come out with
    // unit length only if it is normalised before use.
    camera->orientation = {0, half, 0, half};
    camera->position = {1, 2, 3};
    camera->UpdateProjection();
    // The quarter turn carries the z axis onto x and leaves y, the axis of the turn, where it was.
    EXPECT_NEAR(camera->GetZAxis().x, 1, 1e-5);
    EXPECT_NEAR(camera->GetZAxis().z, 0, 1e-5);
    EXPECT_NEAR(camera->GetUpAxis().y, 1, 1e-5);
    // The camera position maps to the origin of view space.
    const float* v = camera->GetViewMatrix().m;
    EXPECT_NEAR(1 * v[0] + 2 * v[4] + 3 * v[8] + v[12], 0, 1e-5);
    EXPECT_NEAR(1 * v[2] + 2 * v[6] + 3 * v[10] + v[14], 0, 1e-5);

    // Drops the calls made so far, so the counts below belong to the three calls that follow. Each
    // of them sends a projection, but the view has not changed in between and is sent once.
    device.ForgetCalls();
    camera->Apply();
    camera->Apply();
    camera->ApplyZBiased();
    EXPECT_EQ(device.CountTransform(Platform::TransformKind::Projection), 3u);
    EXPECT_EQ(device.CountTransform(Platform::TransformKind::View), 1u);
    // Because the projection is sent each time, the next call is sure to meet the failure, which
    // is logged under the method's name.
    device.FailCalls("SetTransform", Platform::RenderResult::InvalidCall);
    camera->ApplyZBiased();
    EXPECT_TRUE(GraphicsTestEnvironment::Logged(u"\nDirect3D Subsystem (Camera_D3D8::ApplyZBiased): Invalid call!"));
}

// The box runs from 0 to 100 in x and y. A sphere is outside once its centre lies its radius or
// more beyond a plane: at x = 103 with radius 2 it is 3 beyond and out, at 101.5 it is 1.5 beyond
// and still in.
TEST(Frustum, SpheresAreTestedAgainstEveryPlane) {
    GraphicsTestEnvironment environment({800, 600, 1920, 1080, false});
    auto& renderSystem = environment.Start();
    auto camera = renderSystem.CreateCamera(Camera::kOrthographic);
    camera->viewWidth = 100;
    camera->viewHeight = 100;
    camera->nearDistance = 500;
    camera->farDistance = -500;
    camera->UpdateProjection();
    const CorvaneEngine::Frustum& frustum = camera->GetFrustum();

    // Depth 0 lies midway between near and far, so the side planes alone decide the results.
    auto sphere = [](float x, float y, float radius) {
        CorvaneEngine::Transform bounds;
        bounds.centre = {x, y, 0};
        bounds.radius = radius;
        return bounds;
    };
    EXPECT_TRUE(frustum.ContainsSphere(sphere(50, 50, 1)));
    EXPECT_FALSE(frustum.ContainsSphere(sphere(50, 50, 0.0005f)));  // too small to count
    EXPECT_TRUE(frustum.ContainsSphere(sphere(-0.5f, 50, 1)));      // straddles the left plane
    EXPECT_FALSE(frustum.ContainsSphere(sphere(-2, 50, 2)));        // distance exactly -radius
    EXPECT_FALSE(frustum.ContainsSphere(sphere(103, 50, 2)));
    EXPECT_TRUE(frustum.ContainsSphere(sphere(101.5f, 50, 2)));
    EXPECT_FALSE(frustum.ContainsSphere(sphere(50, -5, 2)));
    // The left plane's normal points into the box and has unit length, which makes plane distances
    // directly comparable with a radius.
    EXPECT_NEAR(frustum.GetPlane(CorvaneEngine::Frustum::kLeft).a, 1, 1e-6);
}

// Id 0 belongs to the default camera. Freeing 1 and then 2 hands out 2 first, then 1, and 3 once
// the freed ids are used up. If the second delete of b freed its id again, d would receive 2
// instead of 1.
TEST(CameraManager, IdsAreReusedLastFreedFirstAndUpdatesReachEveryCamera) {
    GraphicsTestEnvironment environment;
    environment.Start();
    auto* manager = CameraManager::Instance(new CameraManager);
    Camera* defaultCamera = manager->GetDefaultCamera();
    ASSERT_NE(defaultCamera, nullptr);
    EXPECT_EQ(manager->IndexOf(defaultCamera), 0);

    Camera* a = manager->CreateCamera(Camera::kOrthographic);
    Camera* b = manager->CreateCamera(Camera::kOrthographic);
    EXPECT_EQ(manager->IndexOf(a), 1);
    EXPECT_EQ(manager->IndexOf(b), 2);
    manager->DeleteCamera(a);
    manager->DeleteCamera(b);
    manager->DeleteCamera(b);  // a second delete does nothing
    manager->DeleteCamera(nullptr);
    Camera* c = manager->CreateCamera(Camera::kOrthographic);
    EXPECT_EQ(manager->IndexOf(c), 2);
    Camera* d = manager->CreateCamera(Camera::kPerspective);
    EXPECT_EQ(manager->IndexOf(d), 1);
    Camera* e = manager->CreateCamera(Camera::kPerspective);
    EXPECT_EQ(manager->IndexOf(e), 3);

    // A camera made during a frame keeps identity matrices until the next update.
    c->viewWidth = 200;
    c->viewHeight = 100;
    EXPECT_TRUE(CorvaneEngine::Matrix4::IsEqual(c->GetProjectionMatrix(), CorvaneEngine::Matrix4::Identity()));
    // Set so that the check after UpdateScreenSize can show it being cleared. Callers have to
    // choose the current camera again after a change of size.
    manager->currentCamera = c;
    manager->UpdateScreenSize();
    EXPECT_EQ(manager->currentCamera, nullptr);
    // An orthographic projection scales x by 2 / width, here 2 / 200 = 0.01, which also shows that
    // the new viewWidth was picked up.
    EXPECT_FLOAT_EQ(c->GetProjectionMatrix().m[0], 2.0f / 200);
    EXPECT_FLOAT_EQ(c->GetVisibleRectangle().right, 200);
    // This element is 0 in an identity matrix, so a nonzero value shows that the update reached
    // the default camera as well.
    EXPECT_NE(defaultCamera->GetProjectionMatrix().m[11], 0.0f);
}

}  // namespace
