/*
 * Keeps cameras in a table whose positions stay fixed for as long as a camera lives. Each position
 * is listed as either active or free, and CreateCamera and DeleteCamera move it between the two
 * lists. Deleting empties the slot without erasing it, so the positions IndexOf gave for other
 * cameras stay right.
 */
#include "engine/graphics/CameraManager.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderSystem.h"

#include <algorithm>

namespace CorvaneEngine {

CameraManager::CameraManager() { defaultCamera_ = CreateCamera(Camera::kPerspective); }

CameraManager::~CameraManager() {
    DeleteCamera(defaultCamera_);
    freeIndices_.clear();
    for (uint32_t index : activeIndices_) cameras_[index].reset();
}

Camera* CameraManager::CreateCamera(uint32_t projectionKind) {
    RenderSystem* renderSystem = RenderSystem::Instance();
    // Checked before a position is taken, so a failure leaves the lists unchanged.
    if (renderSystem == nullptr) return nullptr;
    uint32_t index;
    if (!freeIndices_.empty()) {
        // After deleting the cameras at 1 and then 0, the next two cameras get 0 and then 1.
        index = freeIndices_.back();
        freeIndices_.pop_back();
    } else {
        index = static_cast<uint32_t>(cameras_.size());
    }
    activeIndices_.push_back(index);
    std::unique_ptr<Camera> camera = renderSystem->CreateCamera(projectionKind);
    Camera* made = camera.get();
    if (index == cameras_.size()) {
        cameras_.push_back(std::move(camera));
    } else {
        cameras_[index] = std::move(camera);
    }
    return made;
}

int32_t CameraManager::IndexOf(const Camera* camera) const {
    if (camera == nullptr) return -1;
    for (uint32_t index : activeIndices_) {
        if (cameras_[index].get() == camera) return static_cast<int32_t>(index);
    }
    return -1;
}

void CameraManager::DeleteCamera(Camera* camera) {
    int32_t found = IndexOf(camera);
    if (found < 0) return;
    uint32_t index = static_cast<uint32_t>(found);
    // Both pointers do not own the camera and would dangle after the reset below.
    if (currentCamera == camera) currentCamera = nullptr;
    if (defaultCamera_ == camera) defaultCamera_ = nullptr;
    cameras_[index].reset();
    freeIndices_.push_back(index);
    activeIndices_.erase(std::find(activeIndices_.begin(), activeIndices_.end(), index));
}

void CameraManager::UpdateScreenSize() {
    for (uint32_t index : activeIndices_) cameras_[index]->UpdateProjection();
    // The matrices were just rebuilt, so the camera recorded as applied no longer stands for what
    // the device holds.
    currentCamera = nullptr;
}

}  // namespace CorvaneEngine
