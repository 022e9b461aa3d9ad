#pragma once

#include <memory>

namespace CorvaneEngine {
class GUIWindow;
}
namespace GameTools {
class SoundLibrary;
class VideoPlayer;
}  // namespace GameTools

namespace TheGame {

// The full-screen video with its own alpha that plays over a place, with its sound, when
// the player clicks wildly. The interface panel ends it once the video has played.
class RapidClickPenalty {
public:
    static constexpr const char* kVideo = "data\\ingame_ui\\video\\rapid_click_penalty.ogv";
    static constexpr const char* kAlphaVideo = "data\\ingame_ui\\video\\rapid_click_penalty_alpha.ogv";
    static constexpr const char* kSound = "sounds/rapid_click_penalty";

    RapidClickPenalty(CorvaneEngine::GUIWindow* parent, GameTools::SoundLibrary* sounds);
    virtual ~RapidClickPenalty();
    RapidClickPenalty(const RapidClickPenalty&) = delete;
    RapidClickPenalty& operator=(const RapidClickPenalty&) = delete;

    // On plays the video from its start with the sound; off stops it.
    void Start(bool on);
    // The panel's check once a frame: the penalty ends, and its video hides, once the video
    // no longer plays; then the player updates.
    void Update();

    bool IsActive() const { return active_; }
    float GetTime() const { return time_; }
    CorvaneEngine::GUIWindow* GetWindow() const { return window_; }
    GameTools::VideoPlayer* GetPlayer() const { return player_.get(); }

private:
    CorvaneEngine::GUIWindow* window_ = nullptr;
    std::unique_ptr<GameTools::VideoPlayer> player_;
    GameTools::SoundLibrary* sounds_;
    bool active_ = false;
    float time_ = 0.0f;
};

}  // namespace TheGame
