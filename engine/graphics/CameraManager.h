#pragma once

#include "engine/core/GlobalPointerHolder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace CorvaneEngine {

class Camera;

// Owns every camera, hands them out and updates them once a frame from the window's size.
// Made by the engine after the render system; its default (perspective) camera serves every
// model that is given none.
class CameraManager : public GlobalPointerHolder<CameraManager> {
public:
    CameraManager();
    virtual ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // A new camera from the render system; its matrices follow at the next UpdateScreenSize.
    // The table position released last is reused first.
    Camera* CreateCamera(uint32_t projectionKind);
    // Deletes a camera of this manager; none, or a camera it does not hold, is left alone.
    void DeleteCamera(Camera* camera);
    // Once a frame, after the device check: every camera's projection, then no current camera.
    void UpdateScreenSize();

    Camera* GetDefaultCamera() const { return defaultCamera_; }
    // The camera last applied by a model, and whether it was applied with the z-bias.
    Camera* currentCamera = nullptr;
    bool currentZBias = false;

    // The table position of a live camera, or -1.
    int32_t IndexOf(const Camera* camera) const;

private:
    std::vector<uint32_t> freeIndices_;
    std::vector<uint32_t> activeIndices_;
    std::vector<std::unique_ptr<Camera>> cameras_;
    Camera* defaultCamera_ = nullptr;
};

}  // namespace CorvaneEngine
