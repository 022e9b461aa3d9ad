/*
 * Chooses one music source per frame and has the music box play it. Update runs the base handler
 * first, then takes one of three branches: a menu about to start, a menu with a scene, or a level.
 * The branches share menuMusicStarted_ and creditsMusicStarted_, which keep a playlist from being
 * started again every frame and tell the next branch what was played before it.
 */
#include "game/shell/GameHandlerSounds.h"

#include "game/shell/MainMenuView.h"
#include "game/shell/MusicManager.h"
#include "scene/SceneVariableManager.h"

namespace TheGame {

using Playlist = GameTools::MusicBox::Playlist;

GameHandlerSounds::GameHandlerSounds(GameTools::SoundLibrary& soundLibrary) {
    musicBox_ = std::make_unique<GameTools::MusicBox>(soundLibrary);
    musicBox_->Load();
}

GameHandlerSounds::GameHandlerSounds(const MainMenuView* mainMenu, const SceneTools::SceneVariableManager* variables,
                                     GameTools::SoundLibrary& soundLibrary, const MusicManager* musicRequests)
    : GameHandlerSounds(soundLibrary) {
    mainMenu_ = mainMenu;
    variables_ = variables;
    musicRequests_ = musicRequests;
}

void GameHandlerSounds::Update() {
    GameHandlerSoundsBase::Update();
    // The one-argument constructor leaves both pointers null, so such a handler stops here after
    // the base update.
    if (variables_ == nullptr || musicRequests_ == nullptr) return;
    if (mainMenu_ != nullptr && mainMenu_->IsStartPending()) {
        // Back from a level: the menu's music starts with the menu.
        if (!menuMusicStarted_) {
            PlayWithFades(kMenuPlaylist);
            menuMusicStarted_ = true;
        }
    } else if (mainMenu_ != nullptr && mainMenu_->HasScene()) {
        ChooseMenuMusic();
    } else {
        ChooseLevelMusic();
    }
}

void GameHandlerSounds::ChooseMenuMusic() {
    if (!menuMusicStarted_ && variables_->GetVariable(kActivateMenuVariable).find("ok") != std::string::npos) {
        PlayWithFades(kMenuPlaylist);
        menuMusicStarted_ = true;
    }
    // The playing check limits the pause to the first frame in the extras window, because a paused
    // list no longer passes it.
    if (mainMenu_->IsInExtrasWindow() && IsCurrentPlaying()) musicBox_->GetCurrent()->Pause(kExtrasPauseFade);
    const std::string& credits = variables_->GetVariable(kCreditsVariable);
    if (!credits.empty() && credits == "final") {
        if (!creditsMusicStarted_) {
            musicBox_->Play(kCreditsPlaylist, {.pausePrevious = false, .atOnce = true});
            creditsMusicStarted_ = true;
        }
        return;
    }
    // When the credits end, both flags are cleared, so the next frame plays the menu playlist
    // again if the activation variable still contains "ok".
    if (creditsMusicStarted_) {
        menuMusicStarted_ = false;
        creditsMusicStarted_ = false;
    }
}

void GameHandlerSounds::ChooseLevelMusic() {
    requestedLevelPlaylist_ = musicRequests_->GetRequestedPlaylist();
    // Coming from the menu, the request is not compared with lastLevelPlaylist_: the menu playlist
    // has been played in between, and an unchanged level playlist would otherwise not return.
    if (menuMusicStarted_) {
        if (!requestedLevelPlaylist_.empty()) PlayWithFades(requestedLevelPlaylist_);
        menuMusicStarted_ = false;
    } else if (!requestedLevelPlaylist_.empty() && requestedLevelPlaylist_ != lastLevelPlaylist_) {
        lastLevelPlaylist_ = requestedLevelPlaylist_;
        PlayWithFades(requestedLevelPlaylist_);
    }
    Playlist* current = musicBox_->GetCurrent();
    if (current == nullptr) return;
    // Pausing a paused playlist again would restart its fade every frame.
    if (musicRequests_->IsPaused()) {
        if (current->GetState() == Playlist::kPlaying) current->Pause(kLevelPauseFade);
    } else if (current->GetState() != Playlist::kPlaying) {
        current->Start(kLevelResumeFade);
    }
}

void GameHandlerSounds::PlayWithFades(const std::string& name) {
    musicBox_->Play(name, {.pausePrevious = true, .atOnce = false});
}

bool GameHandlerSounds::IsCurrentPlaying() const {
    const Playlist* current = musicBox_->GetCurrent();
    return current != nullptr && current->GetState() == Playlist::kPlaying;
}

}  // namespace TheGame
