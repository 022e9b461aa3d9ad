/*
 * Sets up one scene of the sample for showing without a running game and takes it down again. The
 * constructor works in a fixed order: camera, registry, scene player, fireflies, because the last
 * step reads both the camera and the registry. The destructor lets go of the player before the
 * registry whose bare pointer it was given.
 */
#include "tests/sample/SamplePlace.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/gui/GUIManager.h"
#include "scene/ScenePlayer.h"
#include "tools/DataKeeper.h"

namespace SampleTest {
namespace {

constexpr const char* kResourceFiles[] = {"data\\scenes\\common\\resources.xml",
                                          "data\\scenes\\moor_gate\\resources.xml"};

constexpr char kFireflies[] = "common/fireflies";
// In the camera's units: 683 is half of 1366, so a game 1366 wide has the emitter at its middle.
constexpr float kFirefliesX = 683, kFirefliesY = 260;

// Depth offset of the fireflies: in front of the GUI's layers, so over the scene.
constexpr float kSpriteOrder = 1000.0f;

}  // namespace

SamplePlace::SamplePlace(uint32_t gameWidth, uint32_t gameHeight) {
    camera_ = CorvaneEngine::CameraManager::Instance()->CreateCamera(CorvaneEngine::Camera::kOrthographic);
    camera_->viewWidth = static_cast<float>(gameWidth);
    camera_->viewHeight = static_cast<float>(gameHeight);
    camera_->nearDistance = 500.0f;
    camera_->farDistance = -500.0f;

    resources_ = std::make_unique<GameTools::DataKeeper>();
    for (const char* file : kResourceFiles) resources_->LoadFromFile(file, true);

    player_ = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, resources_.get(),
                                                        CorvaneEngine::GUIManager::Instance()->GetBackLayerWindow(),
                                                        nullptr, nullptr, nullptr, nullptr, nullptr, false);
    player_->Start();
    StartFireflies(kFirefliesX, kFirefliesY);
}

SamplePlace::~SamplePlace() {
    player_.reset();
    // The delete runs only when the manager still exists and its Remove succeeds; otherwise the
    // pointer is left alone.
    if (auto* systems = CorvaneEngine::ParticleSystemManager::Instance(); systems && systems->Remove(fireflies_))
        delete fireflies_;
    resources_.reset();
    if (auto* cameras = CorvaneEngine::CameraManager::Instance()) cameras->DeleteCamera(camera_);
}

// Needs camera_ and resources_ set, and kFireflies present in the registry, as the lookup's result
// is dereferenced at once. The member holds one system, so the constructor calls this once.
void SamplePlace::StartFireflies(float x, float y) {
    fireflies_ = CorvaneEngine::ParticleSystemManager::Instance()->CreateParticleSystem(
        *resources_->GetParticleSystem(kFireflies));
    fireflies_->emitterPosition = {x, y, 0.0f};
    CorvaneEngine::SpriteGroup& group = *fireflies_->GetSpriteGroup();
    group.camera = camera_;
    group.GetModel()->camera = camera_;
    group.GetModel()->depthOffset = -kSpriteOrder;
    group.GetModel()->SetFlags(CorvaneEngine::Model::kVisible);
}

}  // namespace SampleTest
