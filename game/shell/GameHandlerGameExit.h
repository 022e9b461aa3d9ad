#pragma once

#include <string>

#include "framework/GameHandlerGameExitBase.h"

namespace CorvaneEngine {
class Engine;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

// Ends the game when the scripts set "_engine_game_exit" to exactly "1": the main loop
// stops after the frame. The request is never cleared.
class GameHandlerGameExit : public GameFramework::GameHandlerGameExitBase {
public:
    static constexpr char kExitVariable[] = "_engine_game_exit";

    // The store is the one the interface scene runs on.
    GameHandlerGameExit(CorvaneEngine::Engine* engine, const SceneTools::SceneVariableManager& variables);

    void Update() override;
    std::string GetName() override { return "GameHandlerGameExit"; }

private:
    CorvaneEngine::Engine* engine_;
    const SceneTools::SceneVariableManager& variables_;
};

}  // namespace TheGame
