#pragma once

#include "framework/GameHandlerSoundsBase.h"

namespace GameTools {
class SoundLibrary;
}

namespace TheGame {

// The game's sound handler: it owns the music box, loaded from the playlists at creation,
// and moves the current playlist on every frame.
class GameHandlerSounds : public GameFramework::GameHandlerSoundsBase {
public:
    explicit GameHandlerSounds(GameTools::SoundLibrary& soundLibrary);

    std::string GetName() override { return "GameHandlerSounds"; }
};

}  // namespace TheGame
