/*
 * Plays one video with a separate alpha video in a window created for it, and counts as active
 * until playback ends. The constructor opens the files once, so Start only has to stop, play and
 * set visibility. Update then polls the player every frame and turns the flag and the picture off
 * together.
 */
#include "game/play/hud/RapidClickPenalty.h"

#include "engine/graphics/Camera.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "tools/SoundLibrary.h"
#include "tools/VideoPlayer.h"

namespace TheGame {

namespace {

constexpr int32_t kWindowLayer = 150;
constexpr float kSoundFadeTime = 0.2f;

void SetShown(CorvaneEngine::GUIWindow* window, bool shown) {
    if (window == nullptr) return;
    window->visible = shown;
    window->UpdateVisible();
}

}  // namespace

RapidClickPenalty::RapidClickPenalty(CorvaneEngine::GUIWindow* parent, GameTools::SoundLibrary* sounds)
    : sounds_(sounds) {
    CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    window_ = gui.CreateWindow(parent);
    window_->SetPosition({0.0f, 0.0f});
    window_->SetLayer(kWindowLayer);
    SetShown(window_, true);
    const CorvaneEngine::Camera& camera = *gui.GetCamera();
    const CorvaneEngine::Vector2 size{camera.viewWidth, camera.viewHeight};
    player_ = std::make_unique<GameTools::VideoPlayer>(sounds_, "", kVideo, kAlphaVideo, "",
                                                       CorvaneEngine::Vector2{0.0f, 0.0f}, size, window_);
    player_->OpenFiles();
}

RapidClickPenalty::~RapidClickPenalty() {
    // The player was built on window_, so it must go before that window is deleted.
    player_.reset();
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    // The window is deleted only if the manager still listed it; one already taken off the list is
    // left alone.
    if (gui != nullptr && gui->GetWindows().Remove(window_)) delete window_;
}

void RapidClickPenalty::Start(bool on) {
    time_ = 0.0f;
    active_ = on;
    player_->visible = on;
    SetShown(player_->GetWindow(), on);
    if (on) {
        // Stopping first makes a second Start(true) during playback begin again from the start.
        player_->Stop();
        player_->Play();
        if (sounds_ != nullptr) sounds_->PlaySound(kSound, false, kSoundFadeTime);
    } else {
        player_->Stop();
    }
}

void RapidClickPenalty::Update() {
    // The state is read before the player updates, so an end reached in that update is noticed on
    // the next call.
    if (active_ && player_->GetState() != GameTools::VideoPlayer::kPlaying) {
        active_ = false;
        player_->visible = false;
        SetShown(player_->GetWindow(), false);
    }
    player_->Update();
}

}  // namespace TheGame
