#pragma once

#include <memory>
#include <string>

#include "quest/minigames/MiniGameContext.h"

namespace Ostrel {

class MiniGameBase;

// Makes the mini games of the game's kinds; the game supplies it.
class MiniGamesFactoryBase {
public:
    MiniGamesFactoryBase() = default;
    virtual ~MiniGamesFactoryBase() = default;
    MiniGamesFactoryBase(const MiniGamesFactoryBase&) = delete;
    MiniGamesFactoryBase& operator=(const MiniGamesFactoryBase&) = delete;

    // A new mini game of the type named by the entry's "type".
    virtual std::unique_ptr<MiniGameBase> Create(const std::string& type, const MiniGameContext& context) = 0;
};

}  // namespace Ostrel
