#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace CorvaneEngine {
class FileBinary;
}

namespace GameTools {
class VideoPlayerState;
}

namespace TheGame {

// The saved form of a full-screen video that was playing, so that a place left while its
// video played can resume it: two flags (u8), the idle-frame count (u32), the state text,
// file name and sound name (short strings), the strip's size and position (f32), then the
// player's own state. A place's ".fvs" file is exactly this record, with no header.
class VideoManagerState {
public:
    VideoManagerState();
    virtual ~VideoManagerState();
    VideoManagerState(const VideoManagerState&) = delete;
    VideoManagerState& operator=(const VideoManagerState&) = delete;

    virtual void Save(CorvaneEngine::FileBinary& file) const;
    // Throws FileError when the bytes end before the record does; the record is then unchanged.
    virtual void Load(CorvaneEngine::FileBinary& file);

    bool fadingIn = false;
    bool secondFlag = false;
    uint32_t idleFrames = 0;
    std::string stateText;
    std::string fileName;
    std::string soundName;
    float size = 528.0f;
    float position = 160.0f;

    GameTools::VideoPlayerState& GetPlayerState() { return *playerState_; }
    const GameTools::VideoPlayerState& GetPlayerState() const { return *playerState_; }

private:
    std::unique_ptr<GameTools::VideoPlayerState> playerState_;
};

}  // namespace TheGame
