/*
 * Assembles one place from a scene player, a particle system and a playlist, then only has to
 * update the player each frame. The constructor works in order of dependence: the camera and the
 * resource registry come first, because the player is handed the registry and the fireflies need
 * both. The registry is owned here and shared by raw pointer, so it has to outlive the player.
 */
#include "game/shell/SampleScene.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/gui/GUIManager.h"
#include "scene/ScenePlayer.h"
#include "tools/DataKeeper.h"
#include "tools/MusicBox.h"

namespace TheGame {
namespace {

constexpr const char* kResourceFiles[] = {"data\\scenes\\common\\resources.xml",
                                          "data\\scenes\\moor_gate\\resources.xml"};

constexpr char kFireflies[] = "common/fireflies";
constexpr float kFirefliesX = 683, kFirefliesY = 260;

// Depth offset of the fireflies: in front of the GUI's layers, so over the scene.
constexpr float kSpriteOrder = 1000.0f;

}  // namespace

SampleScene::SampleScene(uint32_t gameWidth, uint32_t gameHeight, GameTools::MusicBox* music,
                         GUITools::GUITextTool* texts, GameTools::SoundLibrary* sounds)
    : music_(music) {
    camera_ = CorvaneEngine::CameraManager::Instance()->CreateCamera(CorvaneEngine::Camera::kOrthographic);
    camera_->viewWidth = static_cast<float>(gameWidth);
    camera_->viewHeight = static_cast<float>(gameHeight);
    camera_->nearDistance = 500.0f;
    camera_->farDistance = -500.0f;

    resources_ = std::make_unique<GameTools::DataKeeper>();
    // Both files go into the same registry, which has to be filled before the player and the
    // fireflies are created from it.
    for (const char* file : kResourceFiles) resources_->LoadFromFile(file, true);

    player_ = std::make_unique<SceneTools::ScenePlayer>(
        kSceneFile, resources_.get(), CorvaneEngine::GUIManager::Instance()->GetBackLayerWindow(), texts, sounds,
        nullptr, nullptr, nullptr, false);
    player_->Start();
    StartFireflies(kFirefliesX, kFirefliesY);
    if (music_ != nullptr) music_->Play(kPlaylist);
}

SampleScene::~SampleScene() {
    // The player goes first, while the registry it was given still exists.
    player_.reset();
    // Remove reports whether the manager still held the system, and only then is it deleted here;
    // with the manager already gone, the pointer is left alone.
    if (auto* systems = CorvaneEngine::ParticleSystemManager::Instance(); systems && systems->Remove(fireflies_))
        delete fireflies_;
    resources_.reset();
    // The camera goes last because the fireflies' sprite group and model point to it.
    if (auto* cameras = CorvaneEngine::CameraManager::Instance()) cameras->DeleteCamera(camera_);
}

void SampleScene::Update() { player_->Update(); }

void SampleScene::StartFireflies(float x, float y) {
    // The resource files must define kFireflies, as the description found is dereferenced at once.
    fireflies_ = CorvaneEngine::ParticleSystemManager::Instance()->CreateParticleSystem(
        *resources_->GetParticleSystem(kFireflies));
    fireflies_->emitterPosition = {x, y, 0.0f};
    CorvaneEngine::SpriteGroup& group = *fireflies_->GetSpriteGroup();
    // The group and its model each keep a camera pointer, so both are set.
    group.camera = camera_;
    group.GetModel()->camera = camera_;
    group.GetModel()->depthOffset = -kSpriteOrder;
    group.GetModel()->SetFlags(CorvaneEngine::Model::kVisible);
}

}  // namespace TheGame
