/*
 * Supplies the tracking variable and the confirm policy to the shared options base; the menu
 * constructor delegates to the scene-access one.
 */
#include "game/shell/GameHandlerOptions.h"

namespace TheGame {

GameHandlerOptions::GameHandlerOptions(GameTools::SoundLibrary& soundLibrary, GameMainMenu* menu)
    : GameHandlerOptions(soundLibrary, WindowSceneAccess::Of(menu)) {}

GameHandlerOptions::GameHandlerOptions(GameTools::SoundLibrary& soundLibrary, WindowSceneAccess menuScene)
    : OptionsWindowHandler(soundLibrary, std::move(menuScene), kTrackVariable, Boxes::kOnConfirm) {}

}  // namespace TheGame
