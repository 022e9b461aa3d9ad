#include "game/shell/SampleScene.h"

#include <iterator>
#include <memory>

#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "engine/gui/GUIManager.h"
#include "tools/DataKeeper.h"
#include "tools/MusicBox.h"
#include "tools/Sprite2D.h"
#include "tools/VideoPlayer.h"
#include "tools/XMLParser.h"

namespace TheGame {
namespace {

struct PlacedModel {
    const char* name;
    float x, y;  // centre, in pixels from the bottom left of a 1366 x 768 screen
};

constexpr const char* kResourceFiles[] = {"data\\scenes\\common\\resources.xml",
                                          "data\\scenes\\moor_gate\\resources.xml"};

constexpr PlacedModel kObjects[] = {{"moor_gate/objects/key_quad", 330, 110},
                                    {"moor_gate/objects/lantern_quad", 960, 150},
                                    {"moor_gate/objects/quill_quad", 1180, 90}};
constexpr char kBackdrop[] = "moor_gate/backdrop";

// The drifting leaves: centre, half side and turn (radians).
struct PlacedLeaf {
    float x, y, size, angle;
};
constexpr PlacedLeaf kLeaves[] = {{180, 520, 18, 0.4f}, {520, 640, 14, -0.8f}, {790, 470, 20, 1.9f},
                                  {1050, 600, 16, 2.6f}, {1250, 420, 12, -2.2f}};
constexpr char kLeafShader[] = "common/leaf";
constexpr char kFireflies[] = "common/fireflies";
constexpr float kFirefliesX = 683, kFirefliesY = 260;

// The lamp on the left gate post, in GUI units (pixels of the game from the bottom left).
constexpr char kLamp[] =
    R"(<lamp video_file="data\scenes\moor_gate\video\lamp.ogv" )"
    R"(video_alpha_file="data\scenes\moor_gate\video\lamp_alpha.ogv" position="566 170" size="80 80"/>)";

// Depth offset of the leaves and fireflies: in front of the GUI's layers, so over the
// backdrop and the objects.
constexpr float kSpriteOrder = 1000.0f;

}  // namespace

SampleScene::SampleScene(uint32_t gameWidth, uint32_t gameHeight, GameTools::MusicBox* music) : music_(music) {
    camera_ = CorvaneEngine::CameraManager::Instance()->CreateCamera(CorvaneEngine::Camera::kOrthographic);
    camera_->viewWidth = static_cast<float>(gameWidth);
    camera_->viewHeight = static_cast<float>(gameHeight);
    camera_->nearDistance = 500.0f;
    camera_->farDistance = -500.0f;

    resources_ = std::make_unique<GameTools::DataKeeper>();
    for (const char* file : kResourceFiles) resources_->LoadFromFile(file, true);

    CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    Place(kBackdrop, gameWidth / 2.0f, gameHeight / 2.0f, gui.GetBackLayerWindow());
    for (const PlacedModel& object : kObjects) Place(object.name, object.x, object.y, gui.GetMiddleLayerWindow());
    ScatterLeaves();
    StartFireflies(kFirefliesX, kFirefliesY);
    LightLamp(gui.GetMiddleLayerWindow());
    if (music_ != nullptr) music_->Play(kPlaylist);
}

SampleScene::~SampleScene() {
    lamp_.reset();
    if (auto* systems = CorvaneEngine::ParticleSystemManager::Instance(); systems && systems->Remove(fireflies_))
        delete fireflies_;
    if (auto* groups = CorvaneEngine::SpriteGroupManager::Instance(); groups && groups->Remove(leaves_)) delete leaves_;
    sprites_.clear();
    resources_.reset();
    if (auto* cameras = CorvaneEngine::CameraManager::Instance()) cameras->DeleteCamera(camera_);
}

void SampleScene::LightLamp(CorvaneEngine::GUIWindow* layer) {
    GameTools::XMLParser parser;
    const auto node = parser.ParseMemory(kLamp, sizeof(kLamp) - 1, u"lamp");
    lamp_ = std::make_unique<GameTools::Sprite2D>(*node, *resources_);
    lamp_->SetParent(layer);
    GameTools::VideoPlayer* player = lamp_->GetVideoPlayer();
    player->loop = true;
    player->Play();
}

void SampleScene::Update() {
    if (music_ == nullptr) return;
    if (GameTools::MusicBox::Playlist* playlist = music_->GetCurrent()) playlist->Update();
}

void SampleScene::Place(const char* name, float x, float y, CorvaneEngine::GUIWindow* layer) {
    auto sprite = std::make_unique<GameTools::Sprite2D>(CorvaneEngine::Vector2{x, y}, resources_->GetModel(name), nullptr);
    sprite->SetParent(layer);
    sprites_.push_back(std::move(sprite));
}

void SampleScene::ScatterLeaves() {
    const auto capacity = static_cast<uint32_t>(std::size(kLeaves));
    leaves_ = new CorvaneEngine::SpriteGroup(capacity, *resources_->GetShader(kLeafShader), false);
    CorvaneEngine::SpriteGroupManager::Instance()->Add(leaves_);
    leaves_->camera = camera_;
    leaves_->GetModel()->camera = camera_;
    leaves_->GetModel()->depthOffset = -kSpriteOrder;
    for (const PlacedLeaf& leaf : kLeaves) {
        const uint32_t index = leaves_->AddSprite({leaf.x, leaf.y, 0.0f}, leaf.size, 1.0f, 1.0f, 1.0f, 1.0f);
        leaves_->GetSprite(index).angle = leaf.angle;
    }
}

void SampleScene::StartFireflies(float x, float y) {
    fireflies_ = CorvaneEngine::ParticleSystemManager::Instance()->CreateParticleSystem(
        *resources_->GetParticleSystem(kFireflies));
    fireflies_->emitterPosition = {x, y, 0.0f};
    CorvaneEngine::SpriteGroup& group = *fireflies_->GetSpriteGroup();
    group.camera = camera_;
    group.GetModel()->camera = camera_;
    group.GetModel()->depthOffset = -kSpriteOrder;
    group.GetModel()->SetFlags(CorvaneEngine::Model::kVisible);
}

}  // namespace TheGame
