/*
 * Shows one video strip and takes it through fade-in, play and fade-out, steered by text in shared
 * scene variables. A menu frame first turns a "start" or "stop" request into a new player or a
 * fade direction, then advances the fade and the player, and last reports an ended video as
 * "stopped". Play and RestoreState both build the player through StartPlayer, which reads file,
 * sound, size and position from the members, so those have to be filled first.
 */
#include "game/shell/VideoManager.h"

#include <cstdlib>

#include "engine/core/TimerManager.h"
#include "engine/graphics/Camera.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/VideoManagerState.h"
#include "scene/SceneVariableManager.h"
#include "tools/VideoPlayer.h"

namespace TheGame {
namespace {

constexpr char kStateVariable[] = "_fullscreen_video_state";
constexpr char kFileVariable[] = "_full_screen_video_file_name";
constexpr char kSoundVariable[] = "_full_screen_video_sound_name";
constexpr char kSizeVariable[] = "_full_screen_video_size";
constexpr char kPositionVariable[] = "_full_screen_video_position";
constexpr char kPlaying[] = "playing";
constexpr char kStopped[] = "stopped";
// Alpha per second of a fade.
constexpr float kFadeRate = 2.0f;
// Slightly under 1, so that rounding in the summed alpha steps cannot keep a fully faded-in video
// from counting as opaque.
constexpr float kOpaque = 0.9999f;

// Without a timer manager the frame time is 0 and a fade stands still.
float FrameTime() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

float GUIWidth() {
    const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    const CorvaneEngine::Camera* camera = gui != nullptr ? gui->GetCamera() : nullptr;
    return camera != nullptr ? camera->viewWidth : 0.0f;
}

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// The leading decimal number of the text, 0 without one; the default for an empty text.
float NumberOrDefault(const std::string& text, float fallback) {
    return text.empty() ? fallback : std::strtof(text.c_str(), nullptr);
}

void Show(CorvaneEngine::GUIWindow& window, bool shown) {
    if (window.visible == shown) return;
    window.visible = shown;
    window.UpdateVisible();
}

}  // namespace

VideoManager::VideoManager(GameTools::SoundLibrary* soundLibrary, CorvaneEngine::GUIWindow* parent)
    : soundLibrary_(soundLibrary), parent_(parent) {}

// Defined here, where VideoPlayer is a complete type, because the unique_ptr has to delete it.
VideoManager::~VideoManager() = default;

void VideoManager::Play(const std::string& fileName, const std::string& soundName, const Options& options) {
    fileName_ = fileName;
    soundName_ = soundName;
    size_ = options.size;
    position_ = options.position;
    StartPlayer(options.fade ? 0.0f : 1.0f, options.loop);
    idleFrames_ = 0;
    fadingIn_ = true;
    secondFlag_ = false;
}

void VideoManager::StartPlayer(float alpha, bool loop) {
    // The old player goes before the new one is built; the assignment alone would have both alive
    // on the parent window for a moment.
    player_.reset();
    player_ = std::make_unique<GameTools::VideoPlayer>(soundLibrary_, soundName_, fileName_, "", "",
                                                       CorvaneEngine::Vector2{0.0f, position_},
                                                       CorvaneEngine::Vector2{GUIWidth(), size_}, parent_);
    CorvaneEngine::GUIWindow* window = player_->GetWindow();
    window->SetLayer(kPlayerLayer);
    window->SetAlpha(alpha);
    player_->visible = true;
    Show(*window, true);
    player_->loop = loop;
    player_->Play();
}

void VideoManager::UpdateFade() {
    if (!player_) return;
    CorvaneEngine::GUIWindow* window = player_->GetWindow();
    // A frame of 0.02 s changes alpha by 2.0 * 0.02 = 0.04, so a whole fade takes 25 such frames,
    // half a second.
    window->SetAlpha(window->GetAlpha() + kFadeRate * FrameTime() * (fadingIn_ ? 1.0f : -1.0f));
    player_->Update();
    if (player_->GetState() == GameTools::VideoPlayer::kPlaying) return;
    ++idleFrames_;
    // One idle frame is let pass. From the second on the window is made transparent at once, and
    // the fade direction is turned so that the next frames do not raise alpha again.
    if (idleFrames_ >= 2) {
        fadingIn_ = false;
        window->SetAlpha(0.0f);
    }
}

void VideoManager::SaveState(VideoManagerState& record, SceneTools::SceneVariableManager& store) {
    stateText_ = store.GetVariable(kStateVariable);
    // stateText_ is refreshed even when nothing is saved. A "start" request still waiting to be
    // handled does not match, so it is not recorded.
    if (stateText_ != kPlaying) return;
    record.fadingIn = fadingIn_;
    record.secondFlag = secondFlag_;
    record.idleFrames = idleFrames_;
    record.stateText = stateText_;
    record.fileName = fileName_;
    record.soundName = soundName_;
    record.size = size_;
    record.position = position_;
    if (player_) player_->SaveState(record.GetPlayerState());
}

void VideoManager::RestoreState(const VideoManagerState& record, SceneTools::SceneVariableManager& store) {
    if (record.stateText != kPlaying) return;
    fadingIn_ = record.fadingIn;
    secondFlag_ = record.secondFlag;
    idleFrames_ = record.idleFrames;
    stateText_ = record.stateText;
    fileName_ = record.fileName;
    soundName_ = record.soundName;
    size_ = record.size;
    position_ = record.position;
    store.SetVariable(kStateVariable, stateText_);
    // The new player starts opaque and without looping, and only then takes over the saved player
    // state. The restored fade direction applies from the next UpdateFade.
    StartPlayer(1.0f, false);
    player_->LoadState(record.GetPlayerState());
}

void VideoManager::UpdateMenuRequests(SceneTools::SceneVariableManager& store, CorvaneEngine::GUIWindow* menuWindow) {
    // This copy keeps the value from before the frame's changes. The last test uses it, so a plain
    // "start" just replaced by "playing" is not turned into "stopped" in the same frame.
    const std::string request = store.GetVariable(kStateVariable);
    // Words combine within one text: "start_loop_fade" sets both options. "start" is tested first
    // and wins over a "stop" in the same text.
    if (Contains(request, "start")) {
        Options options;
        options.loop = Contains(request, "loop");
        options.fade = Contains(request, "fade");
        options.size = NumberOrDefault(store.GetVariable(kSizeVariable), kDefaultSize);
        options.position = NumberOrDefault(store.GetVariable(kPositionVariable), kDefaultPosition);
        Play(store.GetVariable(kFileVariable), store.GetVariable(kSoundVariable), options);
        store.SetVariable(kStateVariable, kPlaying);
    } else if (Contains(request, "stop") && request != kStopped) {
        // "stopped" itself contains "stop", hence the exact comparison above. A plain "stop" cuts
        // alpha to 0 now, while one with "fade" leaves UpdateFade to lower it.
        fadingIn_ = false;
        if (player_ && !Contains(request, "fade")) player_->GetWindow()->SetAlpha(0.0f);
        store.SetVariable(kStateVariable, kStopped);
    }
    UpdateFade();
    // The menu remains visible behind a strip that is still fading and is hidden only once the
    // strip is opaque.
    if (menuWindow != nullptr) Show(*menuWindow, !IsOpaque());
    // A paused player has not ended: only a missing or stopped one reports "stopped".
    if (player_ && player_->GetState() != GameTools::VideoPlayer::kStopped) return;
    if (Contains(request, kPlaying)) store.SetVariable(kStateVariable, kStopped);
}

bool VideoManager::IsOpaque() const { return player_ && player_->GetWindow()->GetAlpha() >= kOpaque; }

}  // namespace TheGame
