#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineFwd.h"
#include "engine/core/Vector2.h"

namespace GameTools {

class SoundLibrary;
class VideoFile;
class VideoPlayerState;

// A Theora video on a GUI window of its own. The colour comes from a diffuse video (or a
// still picture when the diffuse name is not an ".ogv" file); the alpha from an alpha
// video, from the right half of the diffuse frames (alpha name equal to the diffuse name),
// or from a mask picture. The player keeps a clock, decodes the frames the clock reached,
// converts them into the frame texture of its window, loops or stops at the end, and plays
// the video's sound through the sound library. Files are opened by Play, or by Update as
// soon as the window is shown; the frame texture is kept only while the window is shown.
class VideoPlayer {
public:
    enum State : int32_t { kNew = 0, kPlaying = 3, kPaused = 4, kStopped = 5 };

    // No file is opened yet; the window (made through the GUI manager) starts hidden.
    VideoPlayer(SoundLibrary* sounds, std::string soundName, std::string diffuseName, std::string alphaName,
                std::string maskName, const CorvaneEngine::Vector2& position, const CorvaneEngine::Vector2& size,
                CorvaneEngine::GUIWindow* parent);
    virtual ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    bool IsReady() const;
    void OpenFiles();
    // Once a frame, by the owner.
    void Update();
    void Play();
    void Pause();
    void Stop();
    void SeekDiffuse(double time);
    void SeekAlpha(double time);
    void SaveState(VideoPlayerState& record) const;
    void LoadState(const VideoPlayerState& record);

    // "640 480".
    static std::string FormatSize(uint32_t width, uint32_t height);
    // The share of the frame image a video of that size covers: the texture coordinates of
    // the window's far corner.
    static CorvaneEngine::Vector2 TextureExtent(uint32_t width, uint32_t height);

    CorvaneEngine::GUIWindow* GetWindow() const { return window_; }
    int32_t GetState() const { return state_; }
    CorvaneEngine::Timer* GetClock() const { return clock_; }
    VideoFile* GetDiffuseVideo() const { return diffuse_.get(); }
    VideoFile* GetAlphaVideo() const { return alpha_.get(); }
    bool IsStillPicture() const { return stillPictureFlag_; }
    bool IsPacked() const { return packed_; }
    uint32_t GetVideoWidth() const { return videoWidth_; }
    uint32_t GetVideoHeight() const { return videoHeight_; }
    CorvaneEngine::Texture2D* GetFrameTexture() const { return frameTexture_; }
    // The frame texture's picture, when it has the frame image's size; null otherwise.
    CorvaneEngine::Image* GetFrameImage() const;
    const std::string& GetTextureName() const { return textureName_; }

    bool visible = false;
    bool loop = false;
    bool suspended = false;
    float speed = 1.0f;

private:
    void CreateTextures(const CorvaneEngine::Vector2& size);
    void SetTextureCoordinates(const CorvaneEngine::Vector2& extent);
    void LoadMask();
    void LoadDiffuseImage();
    void ReleaseTextures();
    void CloseAll();
    void ConvertFrame();
    // Converts the decoded pictures into the frame image, telling finished of each row done.
    void ConvertInto(CorvaneEngine::Image& frame, const std::function<void(uint32_t row)>& finished) const;
    bool HasTexture() const;
    // Loads a picture and fits it to the video size, warning when it had another size.
    std::unique_ptr<CorvaneEngine::Image> LoadFitted(const std::string& name) const;
    void WarnAlphaVideoSize() const;
    VideoFile* MainVideo() const;
    CorvaneEngine::Vector2 VideoSize() const;
    static void Prepare(VideoFile& video);
    void ForEachVideo(void (*action)(VideoFile&));

    SoundLibrary* sounds_;
    std::string soundName_;
    uint32_t videoWidth_ = 0;
    uint32_t videoHeight_ = 0;
    std::string diffuseName_;
    bool stillPictureFlag_ = false;
    std::string alphaName_;
    std::string maskName_;
    bool packed_ = false;
    std::unique_ptr<VideoFile> diffuse_;
    std::unique_ptr<CorvaneEngine::Image> stillPicture_;
    std::unique_ptr<VideoFile> alpha_;
    std::unique_ptr<CorvaneEngine::Image> maskPicture_;
    // The mask reduced to one byte per pixel, the video's size, bottom row first.
    std::vector<uint8_t> maskPlane_;
    int32_t state_ = kNew;
    CorvaneEngine::Vector2 requestedSize_;
    CorvaneEngine::GUIWindow* parent_;
    CorvaneEngine::GUIWindow* window_ = nullptr;
    CorvaneEngine::Timer* clock_ = nullptr;
    CorvaneEngine::Texture2D* frameTexture_ = nullptr;
    // The frame texture's own name: the diffuse name, "#" and the player's number.
    std::string textureName_;
};

}  // namespace GameTools
