/*
 * Updates the music box's current playlist; with no box or no current playlist, nothing happens.
 */
#include "framework/GameHandlerSoundsBase.h"

namespace GameFramework {

void GameHandlerSoundsBase::Update() {
    if (musicBox_ == nullptr) return;
    if (GameTools::MusicBox::Playlist* playlist = musicBox_->GetCurrent()) playlist->Update();
}

}  // namespace GameFramework
