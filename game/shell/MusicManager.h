#pragma once

#include <string>

namespace TheGame {

// What the place being played asks of the music: its playlist and whether the music
// is paused. The game logic writes it; the sound handler reads it every frame.
class MusicManager {
public:
    MusicManager() = default;
    virtual ~MusicManager() = default;
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    const std::string& GetRequestedPlaylist() const { return requestedPlaylist_; }
    void SetRequestedPlaylist(std::string name) { requestedPlaylist_ = std::move(name); }
    bool IsPaused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }

private:
    std::string requestedPlaylist_;
    bool paused_ = false;
};

}  // namespace TheGame
