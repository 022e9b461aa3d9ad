/*
 * Polls one script variable and asks the engine to exit while it is exactly "1"; with a null
 * engine pointer nothing is requested.
 */
#include "game/shell/GameHandlerGameExit.h"

#include "engine/Engine.h"
#include "scene/SceneVariableManager.h"

namespace TheGame {

GameHandlerGameExit::GameHandlerGameExit(CorvaneEngine::Engine* engine,
                                         const SceneTools::SceneVariableManager& variables)
    : engine_(engine), variables_(variables) {}

void GameHandlerGameExit::Update() {
    if (engine_ != nullptr && variables_.GetVariable(kExitVariable) == "1") CorvaneEngine::Engine::RequestExit();
}

}  // namespace TheGame
