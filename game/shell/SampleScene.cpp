#include "game/shell/SampleScene.h"

#include <memory>

#include "engine/core/Matrix4.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "tools/MusicBox.h"

namespace TheGame {
namespace {

struct PlacedModel {
    const char* path;
    float x, y;  // centre, in pixels from the bottom left of a 1366 x 768 screen
};

constexpr PlacedModel kObjects[] = {{"data\\scenes\\moor_gate\\objects\\key.mdl", 330, 110},
                                    {"data\\scenes\\moor_gate\\objects\\lantern.mdl", 960, 150},
                                    {"data\\scenes\\moor_gate\\objects\\quill.mdl", 1180, 90}};
constexpr char kBackdrop[] = "data\\scenes\\moor_gate\\backdrop.mdl";

// Depth offsets: the objects are drawn over the backdrop.
constexpr float kObjectOrder = 0.01f;

}  // namespace

SampleScene::SampleScene(uint32_t gameWidth, uint32_t gameHeight, GameTools::MusicBox* music) : music_(music) {
    camera_ = CorvaneEngine::CameraManager::Instance()->CreateCamera(CorvaneEngine::Camera::kOrthographic);
    camera_->viewWidth = static_cast<float>(gameWidth);
    camera_->viewHeight = static_cast<float>(gameHeight);
    camera_->nearDistance = 500.0f;
    camera_->farDistance = -500.0f;

    Place(kBackdrop, gameWidth / 2.0f, gameHeight / 2.0f, 0.0f);
    for (const PlacedModel& object : kObjects) Place(object.path, object.x, object.y, kObjectOrder);
    if (music_ != nullptr) music_->Play(kPlaylist);
}

SampleScene::~SampleScene() {
    if (auto* manager = CorvaneEngine::ModelManager::Instance()) {
        for (CorvaneEngine::Model* model : models_) {
            manager->GetModels().Remove(model);
            delete model;
        }
    }
    if (auto* cameras = CorvaneEngine::CameraManager::Instance()) cameras->DeleteCamera(camera_);
}

void SampleScene::Update() {
    if (music_ == nullptr) return;
    if (GameTools::MusicBox::Playlist* playlist = music_->GetCurrent()) playlist->Update();
}

void SampleScene::Place(const char* path, float x, float y, float order) {
    CorvaneEngine::ModelManager* manager = CorvaneEngine::ModelManager::Instance();
    std::unique_ptr<CorvaneEngine::Model> loaded(manager->LoadModel(path, CorvaneEngine::Model::kVisible, false));
    CorvaneEngine::Model* model = manager->CreateModelCopy(*loaded, camera_, CorvaneEngine::Model::kSecondList);
    model->worldMatrix = CorvaneEngine::MakeTranslationMatrix({x, y, 0.0f});
    model->bounds.placement = model->worldMatrix;
    model->bounds.Update(true);
    model->depthOffset = -order;
    models_.push_back(model);
}

}  // namespace TheGame
