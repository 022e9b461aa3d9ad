/*
 * Both constructors end in OptionsWindowHandler, which receives the interface's scene access, the
 * variable to track and the choice that boxes act at once; no other behaviour is added here.
 */
#include "game/shell/GameHandlerGameLogicMenu.h"

namespace TheGame {

GameHandlerGameLogicMenu::GameHandlerGameLogicMenu(GameTools::SoundLibrary& soundLibrary, GUIGameUI* interface)
    : GameHandlerGameLogicMenu(soundLibrary, WindowSceneAccess::Of(interface)) {}

GameHandlerGameLogicMenu::GameHandlerGameLogicMenu(GameTools::SoundLibrary& soundLibrary,
                                                   WindowSceneAccess interfaceScene)
    : OptionsWindowHandler(soundLibrary, std::move(interfaceScene), kTrackVariable, Boxes::kAtOnce) {}

}  // namespace TheGame
