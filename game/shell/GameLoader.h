#pragma once

#include "framework/GameLoaderBase.h"

#include <string>

namespace TheGame {

// The game's loader: the maker's name and the game's title, and the game object.
class GameLoader : public GameFramework::GameLoaderBase {
public:
    static constexpr char16_t kMakerName[] = u"Brantwell Games";
    static constexpr char16_t kTitle[] = u"Quillmoor 5 CE";

    explicit GameLoader(std::string commandLine);

    GameFramework::GameBase* CreateGame() override;
};

}  // namespace TheGame
