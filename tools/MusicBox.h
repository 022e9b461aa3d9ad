#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GameTools {

class SoundLibrary;
template <typename Char>
class XMLNode;

// The game's background music: named playlists from "data\audio\playlists.xml", each an
// ordered list of tracks (sound-library sounds) and timed silences, played in a loop, in
// random order or once, with an optional silence before the start. Changing playlists
// fades the old one out (stopped or paused) while the new one fades in.
class MusicBox {
public:
    class Playlist;

    struct PlayOptions {
        bool pausePrevious = false;  // pause the playlist replaced instead of stopping it
        bool atOnce = false;         // every fade time 0
    };

    static constexpr float kFadeInTime = 10.0f;
    static constexpr float kFadeOutTime = 5.0f;

    explicit MusicBox(SoundLibrary& library);
    // Deletes the playlists; their sounds are left as they are.
    virtual ~MusicBox();
    MusicBox(const MusicBox&) = delete;
    MusicBox& operator=(const MusicBox&) = delete;

    // Reads the playlists; a file that cannot be read, or a name used twice, ends the game.
    void Load();
    // Makes the named playlist current and starts it; the current one, if another, is
    // stopped or paused. An unknown name is logged and changes nothing.
    void Play(std::string_view name, PlayOptions options);
    // With the default options: the previous playlist stops, with fades.
    void Play(std::string_view name);
    Playlist* GetCurrent() const { return current_; }
    Playlist* FindPlaylist(std::string_view name) const;

private:
    SoundLibrary& library_;
    std::map<std::string, std::unique_ptr<Playlist>, std::less<>> playlists_;
    Playlist* current_ = nullptr;
};

class MusicBox::Playlist {
public:
    enum State : int { kStopped = 0, kPaused = 1, kPlaying = 2 };
    enum Mode : int { kLoop = 0, kShuffle = 1, kOnce = 2 };

    struct Item {
        enum Kind : int { kTrack = 0, kSilence = 1 };
        Kind kind = kTrack;
        float duration = 0.0f;          // a silence's seconds
        std::string soundName;          // a track's sound-library name
        float endTime = 1000000000.0f;  // a silence's end on the main timer, once started
    };

    static constexpr float kTrackFadeTime = 3.0f;

    // From a playlist element: its "name", "play_mode" and "insert_silence" attributes and
    // its "track" and "silence" children.
    Playlist(SoundLibrary& library, XMLNode<char>& element);

    void Start(float fade);
    void Stop(float fade);
    void Pause(float fade);
    // Once per frame for the current playlist: the lead-in runs, or the next item starts
    // when the current one has finished.
    void Update();

    const std::string& GetName() const { return name_; }
    int GetState() const { return state_; }
    int GetMode() const { return mode_; }
    bool IsEmpty() const { return items_.empty(); }
    size_t GetItemCount() const { return items_.size(); }
    const Item& GetItem(size_t index) const { return items_[index]; }
    uint32_t GetCurrentIndex() const { return current_; }
    bool IsLeadInRunning() const { return leadInRunning_; }

private:
    void StartItem(Item& item, float fade);
    bool IsFinished(const Item& item) const;
    void Next();

    SoundLibrary& library_;
    std::string name_;
    int state_ = kStopped;
    int mode_ = kOnce;
    std::vector<Item> items_;
    uint32_t current_ = 0;
    bool hasLeadIn_ = false;
    float leadInLength_ = 0.0f;
    float leadInElapsed_ = 0.0f;
    bool leadInRunning_ = false;
};

}  // namespace GameTools
