/*
 * Updates the video player it owns while one is attached; the destructor is defined here, where
 * VideoPlayer is a complete type.
 */
#include "game/shell/GameHandlerVideo.h"

#include "tools/VideoPlayer.h"

namespace TheGame {

GameHandlerVideo::GameHandlerVideo() = default;

GameHandlerVideo::~GameHandlerVideo() = default;

void GameHandlerVideo::Update() {
    if (player_ != nullptr) player_->Update();
}

void GameHandlerVideo::AttachPlayer(std::unique_ptr<GameTools::VideoPlayer> player) { player_ = std::move(player); }

}  // namespace TheGame
