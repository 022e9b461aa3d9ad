#pragma once

#include <memory>
#include <string>

namespace CorvaneEngine {
class GUIWindow;
}

namespace GameTools {
class SoundLibrary;
class VideoPlayer;
}  // namespace GameTools

namespace GameFramework {

// One splash shown full size (1366 x 768 GUI units) by the game's logo screen: a picture
// whose top-left 1366 x 768 pixels of a 2048 x 1024 texture fill the screen, or a video
// (the name with ".ogv"). Hidden until SetVisible(true); the screen adds its frame time to
// the time shown.
class Logo {
public:
    static constexpr float kWidth = 1366.0f;
    static constexpr float kHeight = 768.0f;

    Logo(const std::string& name, bool video, CorvaneEngine::GUIWindow* parent, GameTools::SoundLibrary* soundLibrary,
         const std::string& soundName);
    // The picture window leaves the GUI manager's lists and is deleted; the player is deleted.
    virtual ~Logo();
    Logo(const Logo&) = delete;
    Logo& operator=(const Logo&) = delete;

    // A video starts on showing; hiding stops and rewinds it.
    void SetVisible(bool show);

    bool IsVisible() const { return visible_ != 0; }
    CorvaneEngine::GUIWindow* GetPictureWindow() const { return pictureWindow_; }
    GameTools::SoundLibrary* GetSoundLibrary() const { return soundLibrary_; }
    GameTools::VideoPlayer* GetVideoPlayer() const { return videoPlayer_.get(); }

    float timeShown = 0.0f;

private:
    void CreatePictureWindow(const std::string& name, CorvaneEngine::GUIWindow* parent);

    CorvaneEngine::GUIWindow* pictureWindow_ = nullptr;
    unsigned char visible_ = 0;
    std::unique_ptr<GameTools::VideoPlayer> videoPlayer_;
    GameTools::SoundLibrary* soundLibrary_;
};

}  // namespace GameFramework
