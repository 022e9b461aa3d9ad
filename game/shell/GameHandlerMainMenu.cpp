/*
 * Updates the menu first and then consumes at most one scene request, so a scene created or
 * destroyed here is not updated by this handler until the next frame.
 */
#include "game/shell/GameHandlerMainMenu.h"

#include "game/shell/GameMainMenu.h"
#include "scene/SceneVariableManager.h"

namespace TheGame {
namespace {

// Clears the request and reports it when it is exactly "1".
bool TakeRequest(std::string& request) {
    if (request != "1") return false;
    // The request is a reference to the variable itself, so clearing it makes the request act
    // once.
    request.clear();
    return true;
}

}  // namespace

GameHandlerMainMenu::GameHandlerMainMenu(GameMainMenu& mainMenu)
    : mainMenu_(mainMenu),
      createRequest_(mainMenu.GetVariables()->GetOrCreateVariable("_engine_create_main_menu")),
      destroyRequest_(mainMenu.GetVariables()->GetOrCreateVariable("_engine_destroy_main_menu")) {}

void GameHandlerMainMenu::Update() {
    mainMenu_.Update();
    if (TakeRequest(createRequest_)) {
        mainMenu_.Create();
    } else if (TakeRequest(destroyRequest_)) {
        mainMenu_.Destroy();
    }
}

}  // namespace TheGame
