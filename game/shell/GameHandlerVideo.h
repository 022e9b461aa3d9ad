#pragma once

#include <memory>
#include <string>

#include "framework/GameHandlerBase.h"

namespace GameTools {
class VideoPlayer;
}

namespace TheGame {

// Runs an attached video player every frame; the game attaches none.
class GameHandlerVideo : public GameFramework::GameHandlerBase {
public:
    GameHandlerVideo();
    ~GameHandlerVideo() override;

    void Update() override;
    std::string GetName() override { return "GameHandlerVideo"; }

    // Takes the player over; null detaches and deletes the one attached.
    void AttachPlayer(std::unique_ptr<GameTools::VideoPlayer> player);

private:
    std::unique_ptr<GameTools::VideoPlayer> player_;
};

}  // namespace TheGame
