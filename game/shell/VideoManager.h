#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace CorvaneEngine {
class GUIWindow;
}

namespace GameTools {
class SoundLibrary;
class VideoPlayer;
}  // namespace GameTools

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class VideoManagerState;

// A video played across the whole width of the screen on request of the scripts, with an
// optional fade-in and fade-out. It owns the one player of the strip; its owner drives it
// once a frame (the main menu through UpdateMenuRequests, the HUD through the place's game
// logic).
class VideoManager {
public:
    static constexpr float kDefaultSize = 528.0f;
    static constexpr float kDefaultPosition = 160.0f;
    static constexpr int32_t kPlayerLayer = 10;

    struct Options {
        bool loop = false;
        bool fade = false;
        float position = kDefaultPosition;
        float size = kDefaultSize;
    };

    VideoManager(GameTools::SoundLibrary* soundLibrary, CorvaneEngine::GUIWindow* parent);
    virtual ~VideoManager();
    VideoManager(const VideoManager&) = delete;
    VideoManager& operator=(const VideoManager&) = delete;

    // Replaces the current video with a new one, started at once; with fade it starts
    // transparent and fades in.
    void Play(const std::string& fileName, const std::string& soundName, const Options& options);
    // Once a frame: the fade, the player's frame and the idle count of a video that ended.
    void UpdateFade();
    // Copies the manager into the record when "_fullscreen_video_state" is exactly
    // "playing"; otherwise the record keeps what it holds.
    void SaveState(VideoManagerState& record, SceneTools::SceneVariableManager& store);
    // Resumes the record's video when its state text is exactly "playing".
    void RestoreState(const VideoManagerState& record, SceneTools::SceneVariableManager& store);

    // The main menu's frame of the full-screen video: the requests of
    // "_fullscreen_video_state" and its parameters, the fade, and the menu scene's window
    // (may be null) hidden while the video covers it.
    void UpdateMenuRequests(SceneTools::SceneVariableManager& store, CorvaneEngine::GUIWindow* menuWindow);

    GameTools::VideoPlayer* GetPlayer() const { return player_.get(); }
    CorvaneEngine::GUIWindow* GetParent() const { return parent_; }
    bool IsFadingIn() const { return fadingIn_; }
    void SetFadingIn(bool fadingIn) { fadingIn_ = fadingIn; }
    const std::string& GetFileName() const { return fileName_; }
    const std::string& GetSoundName() const { return soundName_; }
    float GetSize() const { return size_; }
    float GetPosition() const { return position_; }
    uint32_t GetIdleFrames() const { return idleFrames_; }
    const std::string& GetStateText() const { return stateText_; }
    // True when a player's window is fully opaque (alpha 0.9999 or more).
    bool IsOpaque() const;

private:
    // A new player for the kept file, sound, position and size, shown at the alpha and
    // started.
    void StartPlayer(float alpha, bool loop);

    GameTools::SoundLibrary* soundLibrary_;
    CorvaneEngine::GUIWindow* parent_;
    std::unique_ptr<GameTools::VideoPlayer> player_;
    bool fadingIn_ = false;
    bool secondFlag_ = false;
    std::string stateText_;
    std::string fileName_;
    std::string soundName_;
    float size_ = kDefaultSize;
    float position_ = kDefaultPosition;
    uint32_t idleFrames_ = 0;
};

}  // namespace TheGame
