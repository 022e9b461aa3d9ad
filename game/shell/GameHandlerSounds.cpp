#include "game/shell/GameHandlerSounds.h"

namespace TheGame {

GameHandlerSounds::GameHandlerSounds(GameTools::SoundLibrary& soundLibrary) {
    musicBox_ = std::make_unique<GameTools::MusicBox>(soundLibrary);
    musicBox_->Load();
}

}  // namespace TheGame
