/*
 * Builds one splash as either a video player or a picture window and switches it on and off. The
 * constructor picks the kind once; afterwards SetVisible and the destructor go by which of the two
 * pointers is set. For a picture, the texture coordinates are first scaled to the shown part of
 * the texture and then shifted to the right rows.
 */
#include "framework/Logo.h"

#include "engine/graphics/Model.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "tools/VideoPlayer.h"

namespace GameFramework {
namespace {

// The share of a 2048 x 1024 texture that the screen shows.
constexpr float kTextureWidth = 2048.0f;
constexpr float kTextureHeight = 1024.0f;

// Pictures keep their bottom row first, so texture row 0 is the picture's bottom: the
// scaled rows are moved up to end at the picture's top.
void ShowTopRows(CorvaneEngine::Model& model, float shownShare) {
    CorvaneEngine::VertexBuffer* vertices = model.GetUnclippedVertexBuffer();
    // The cast below fits only ColoredVertex data, so any other buffer keeps its coordinates.
    if (vertices == nullptr || !vertices->IsColoured()) return;
    const uint32_t count = vertices->GetVertexCount();
    auto* corners = reinterpret_cast<CorvaneEngine::ColoredVertex*>(vertices->Lock(0, count));
    // With 768 of 1024 rows shown the share is 0.75, so v from 0 to 0.75 becomes 0.25 to 1. Each
    // call adds the shift again, so it must run once per model.
    for (uint32_t i = 0; i < count; ++i) corners[i].v += 1.0f - shownShare;
    vertices->Unlock();
}

void ShowWindow(CorvaneEngine::GUIWindow& window, bool show) {
    window.visible = show;
    window.UpdateVisible();
}

}  // namespace

Logo::Logo(const std::string& name, bool video, CorvaneEngine::GUIWindow* parent, GameTools::SoundLibrary* soundLibrary,
           const std::string& soundName)
    : soundLibrary_(soundLibrary) {
    if (video) {
        videoPlayer_ = std::make_unique<GameTools::VideoPlayer>(soundLibrary, soundName, name + ".ogv", "", "",
                                                                CorvaneEngine::Vector2{0.0f, 0.0f},
                                                                CorvaneEngine::Vector2{kWidth, kHeight}, parent);
    } else {
        CreatePictureWindow(name, parent);
    }
}

// The picture is decoded when the logo first draws, not while the game starts: the window's
// material shares the texture set of a deferred material made just before it.
void Logo::CreatePictureWindow(const std::string& name, CorvaneEngine::GUIWindow* parent) {
    CorvaneEngine::ShaderDescriptor material;
    material.AddTextureStage(name, false, true);
    CorvaneEngine::ShaderManager* shaders = CorvaneEngine::ShaderManager::Instance();
    CorvaneEngine::Shader* deferred = shaders != nullptr
                                          ? shaders->CreateShader(CorvaneEngine::ShaderManager::kNoLifetime, material,
                                                                  CorvaneEngine::ShaderManager::kListed, false, false)
                                          : nullptr;
    pictureWindow_ = CorvaneEngine::GUIManager::Instance()->CreateImageWindow({0.0f, 0.0f}, {kWidth, kHeight}, nullptr,
                                                                              &material, parent);
    // Kept until the window exists, because the window's material takes its texture set from this
    // one.
    if (shaders != nullptr) shaders->DeleteShader(deferred);
    if (CorvaneEngine::Model* model = pictureWindow_->GetModel()) {
        // Scales u by about 0.667 and v by 0.75. This has to come before the shift, which would
        // otherwise be scaled down too.
        model->ScaleTextureCoords(kWidth / kTextureWidth, kHeight / kTextureHeight);
        ShowTopRows(*model, kHeight / kTextureHeight);
    }
    ShowWindow(*pictureWindow_, false);
}

Logo::~Logo() {
    if (pictureWindow_ != nullptr) {
        CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
        // The window is deleted only if the manager still listed it; with no manager, or no such
        // entry, the pointer is left untouched.
        if (gui != nullptr && gui->GetWindows().Remove(pictureWindow_)) {
            gui->RemoveTopWindow(pictureWindow_);
            delete pictureWindow_;
        }
    }
    videoPlayer_.reset();
}

void Logo::SetVisible(bool show) {
    if (videoPlayer_ != nullptr) {
        videoPlayer_->visible = show;
        // The player may have no window; it is still started or stopped below.
        if (CorvaneEngine::GUIWindow* window = videoPlayer_->GetWindow()) ShowWindow(*window, show);
        if (show) {
            videoPlayer_->Play();
        } else {
            videoPlayer_->Stop();
        }
    } else if (pictureWindow_ != nullptr) {
        ShowWindow(*pictureWindow_, show);
    }
    // Holds the last request. Repeated calls are not filtered, so showing a video twice calls Play
    // twice.
    visible_ = show ? 1 : 0;
}

}  // namespace GameFramework
