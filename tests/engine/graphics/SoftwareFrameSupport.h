#pragma once

// Frames drawn on the software device: a GUI-style camera, the back buffer as a picture and
// a fixture for tests that draw such frames.

#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "engine/graphics/SoftwareGraphicsInterface.h"
#include "tests/engine/graphics/GraphicsTestEnvironment.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace GraphicsTest {

// An orthographic camera of one unit a pixel over width × height, y up, near 500 and far
// -500, with the cameras' matrices made.
inline CorvaneEngine::Camera* MakeGuiCamera(CorvaneEngine::CameraManager& cameras, uint32_t width, uint32_t height) {
    CorvaneEngine::Camera* camera = cameras.CreateCamera(CorvaneEngine::Camera::kOrthographic);
    camera->viewWidth = static_cast<float>(width);
    camera->viewHeight = static_cast<float>(height);
    camera->nearDistance = 500;
    camera->farDistance = -500;
    cameras.UpdateScreenSize();
    return camera;
}

// The software device's back buffer, rows top-down.
inline TestSupport::Picture BackBufferPicture(const CorvaneEngine::RenderSystem_D3D8& renderSystem) {
    auto* device = dynamic_cast<CorvaneEngine::SoftwareGraphicsDevice*>(renderSystem.GetDevice());
    TestSupport::Picture picture;
    picture.width = device->Device().BackBufferWidth();
    picture.height = device->Device().BackBufferHeight();
    const uint32_t* pixels = device->Device().BackBufferPixels();
    picture.pixels.assign(pixels, pixels + picture.width * picture.height);
    return picture;
}

// A test whose frames of width × height pixels are drawn by the software device's reference
// rasteriser and seen by a GUI-style camera (MakeGuiCamera).
class SoftwareFrameFixture : public ::testing::Test {
protected:
    SoftwareFrameFixture(uint32_t width, uint32_t height)
        : environment_({width, height, 1920, 1080, false}), width_(width), height_(height) {}

    void SetUp() override {
        Platform::DeviceOptions options;
        options.rasterPath = Platform::RasterPath::Reference;
        renderSystem_ = &environment_.StartWith(std::make_unique<CorvaneEngine::SoftwareGraphicsInterface>(options));
        cameras_ = CorvaneEngine::CameraManager::Instance(new CorvaneEngine::CameraManager);
        camera_ = MakeGuiCamera(*cameras_, width_, height_);
    }

    GraphicsTestEnvironment environment_;
    CorvaneEngine::RenderSystem_D3D8* renderSystem_ = nullptr;
    CorvaneEngine::CameraManager* cameras_ = nullptr;
    CorvaneEngine::Camera* camera_ = nullptr;

private:
    uint32_t width_;
    uint32_t height_;
};

}  // namespace GraphicsTest
