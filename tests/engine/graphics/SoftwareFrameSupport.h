#pragma once

// Frames drawn on the software device: a GUI-style camera and the back buffer as a picture.

#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "tests/support/GoldenImage.h"

#include <cstdint>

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

}  // namespace GraphicsTest
