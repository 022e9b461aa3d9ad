#pragma once

#include <string>

#include "framework/GameHandlerSoundsBase.h"

namespace GameTools {
class SoundLibrary;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class MainMenuView;
class MusicManager;

// The game's sound handler: it owns the music box, loaded from the playlists at creation,
// and chooses the music every frame: the menu's playlist while the main menu is shown
// (once the scripts allow it, or at once when the menu comes back from a level), the
// credits' playlist during the final credits, and in a level the playlist the place asks
// for, paused while the place pauses the music.
class GameHandlerSounds : public GameFramework::GameHandlerSoundsBase {
public:
    static constexpr char kMenuPlaylist[] = "main_menu_playlist";
    static constexpr char kCreditsPlaylist[] = "credits_playlist";
    static constexpr char kActivateMenuVariable[] = "_activate_main_menu";
    static constexpr char kCreditsVariable[] = "_is_in_credits_wnd";
    static constexpr float kExtrasPauseFade = 1.0f;
    static constexpr float kLevelPauseFade = 0.1f;
    static constexpr float kLevelResumeFade = 0.5f;

    // Only the music box: the current playlist moves on, nothing is chosen.
    explicit GameHandlerSounds(GameTools::SoundLibrary& soundLibrary);
    // The store is the one the interface and main-menu scenes share; the menu may be null
    // (no menu: a level is on screen).
    GameHandlerSounds(const MainMenuView* mainMenu, const SceneTools::SceneVariableManager* variables,
                      GameTools::SoundLibrary& soundLibrary, const MusicManager* musicRequests);

    void Update() override;
    std::string GetName() override { return "GameHandlerSounds"; }

    bool IsMenuMusicStarted() const { return menuMusicStarted_; }
    bool IsCreditsMusicStarted() const { return creditsMusicStarted_; }

private:
    void ChooseMenuMusic();
    void ChooseLevelMusic();
    void PlayWithFades(const std::string& name);
    bool IsCurrentPlaying() const;

    const MainMenuView* mainMenu_ = nullptr;
    const SceneTools::SceneVariableManager* variables_ = nullptr;
    const MusicManager* musicRequests_ = nullptr;
    std::string lastLevelPlaylist_;
    std::string requestedLevelPlaylist_;
    bool menuMusicStarted_ = false;
    bool creditsMusicStarted_ = false;
};

}  // namespace TheGame
