#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/EngineFwd.h"
#include "framework/GameHandlerBase.h"
#include "game/shell/GameFwd.h"

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

// The extras window of the main menu: the handler counts the collected puzzle pieces for
// the puzzle button, plays the music tracks of "data\audio\music\ho_playlist", opens and
// closes the jigsaw (saving its layout into the profile) and copies the diary flag. The
// window's scripts talk to it through variables of the shared store; a request is any
// non-empty value, emptied once served.
class GameHandlerGameExtras : public GameFramework::GameHandlerBase {
public:
    static constexpr const char* kMusicFolder = "audio\\music\\ho_playlist";
    static constexpr const char* kPuzzleTitleLayer = "window_extras/controls/button_puzzle/title";
    static constexpr const char* kPuzzleWindowLayer = "window_extras/window_puzzle";
    static constexpr const char* kTrackButtonLayer = "window_extras/window_music/tracks/button_track_";

    // None of the collaborators is owned; the cursor may be null.
    GameHandlerGameExtras(ProfileManager* profiles, GameMainMenu* mainMenu, GameTools::DataKeeper* gameData,
                          GameTools::SoundLibrary* sounds, GUITools::GUITextTool* texts, GUIGameCursor* cursor);
    ~GameHandlerGameExtras() override;

    std::string GetName() override { return "GameHandlerGameExtras"; }
    void Update() override;
    // Releases the music player and saves and closes an open puzzle; the game calls it
    // before its handlers are deleted.
    void CloseExtras();

    // A track's length as minutes and seconds, at least two digits each: 185.7 → "03:05".
    static std::string TrackTimeText(float seconds);
    // The engine path of track i of the music player.
    static std::string TrackFile(uint32_t index);

    bool IsWindowOpen() const { return windowOpen_; }
    bool IsMusicPlayerBuilt() const { return musicPlayerBuilt_; }
    int32_t GetCurrentTrack() const { return currentTrack_; }
    const std::vector<CorvaneEngine::GUICheckBox*>& GetTrackButtons() const { return trackButtons_; }
    const std::vector<CorvaneEngine::Sound*>& GetTrackSounds() const { return trackSounds_; }
    ExtrasPuzzle* GetPuzzle() const { return puzzle_.get(); }
    GameExtrasExports* GetExports() const { return exports_.get(); }

private:
    void OpenOrClose();
    void PrepareWindow();
    void BuildMusicPlayer();
    void UpdateMusicPlayer();
    void PlayTrack(int32_t index);
    void StopMusicTracks();
    void ServeExportRequests();
    void ServeMusicExportRequest();
    void UpdatePuzzle();
    void OpenPuzzle();
    void SavePuzzle();
    void ClosePuzzle();
    void UpdateDiaryFlag();
    std::set<uint32_t> CollectedPieces() const;
    Profile* CurrentProfile() const;
    SceneTools::ScenePlayer* MenuScene() const;
    float MusicVolume() const;

    ProfileManager* profiles_;
    GameMainMenu* mainMenu_;
    GUITools::GUITextTool* texts_;
    GUIGameCursor* cursor_;
    std::unique_ptr<GameExtrasExports> exports_;
    std::string requestNumber_;
    bool musicPlayerBuilt_ = false;
    bool windowOpen_ = false;
    std::vector<CorvaneEngine::GUICheckBox*> trackButtons_;
    std::vector<CorvaneEngine::GUITextLabel*> trackTitles_;
    std::vector<CorvaneEngine::GUITextLabel*> trackTimes_;
    std::vector<CorvaneEngine::Sound*> trackSounds_;
    int32_t currentTrack_ = -1;
    std::string* inExtrasWindow_;
    std::string* windowState_;
    std::string* conceptSave_;
    std::string* wallpaperSave_;
    std::string* screensaverSet_;
    std::string* wallpaperSet_;
    std::string* musicSave_;
    GameTools::SoundLibrary* sounds_;
    GameTools::DataKeeper* gameData_;
    std::string* puzzleState_;
    std::unique_ptr<ExtrasPuzzle> puzzle_;
    std::string* puzzleComplete_;
    // The menu scene the music player was built on.
    SceneTools::ScenePlayer* builtOnScene_ = nullptr;
};

}  // namespace TheGame
