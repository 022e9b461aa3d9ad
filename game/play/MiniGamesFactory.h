#pragma once

#include <memory>
#include <string>

#include "quest/minigames/MiniGamesFactoryBase.h"

namespace TheGame {

// The game's mini games: only the script stub, "script_stub". Any other type ends the game.
class MiniGamesFactory : public Ostrel::MiniGamesFactoryBase {
public:
    std::unique_ptr<Ostrel::MiniGameBase> Create(const std::string& type,
                                                 const Ostrel::MiniGameContext& context) override;
};

}  // namespace TheGame
