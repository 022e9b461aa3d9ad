#pragma once

#include <memory>

#include "framework/GameHandlerBase.h"
#include "tools/MusicBox.h"

namespace GameFramework {

// The base of the sound handler: it owns the music box, which the game's sound handler
// creates, and moves its current playlist on every frame.
class GameHandlerSoundsBase : public GameHandlerBase {
public:
    void Update() override;

    GameTools::MusicBox* GetMusicBox() const { return musicBox_.get(); }

protected:
    std::unique_ptr<GameTools::MusicBox> musicBox_;
};

}  // namespace GameFramework
