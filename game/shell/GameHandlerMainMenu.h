#pragma once

#include <string>

#include "framework/GameHandlerBase.h"

namespace TheGame {

class GameMainMenu;

// Runs the main menu every frame and creates or destroys its scene when the scripts or the
// other screens ask with "_engine_create_main_menu" or "_engine_destroy_main_menu" = "1".
// A create request wins: a destroy asked for in the same frame waits for the next one.
class GameHandlerMainMenu : public GameFramework::GameHandlerBase {
public:
    explicit GameHandlerMainMenu(GameMainMenu& mainMenu);

    void Update() override;
    std::string GetName() override { return "GameHandlerMainMenu"; }

private:
    GameMainMenu& mainMenu_;
    std::string& createRequest_;
    std::string& destroyRequest_;
};

}  // namespace TheGame
