#pragma once

#include "game/shell/OptionsWindowHandler.h"

namespace TheGame {

class GUIGameUI;

// The options window of play, in the interface scene, tracked through
// "_engine_track_game_logic_menu". Its controls are looked up once the interface is ready;
// the boxes take effect on the click.
class GameHandlerGameLogicMenu : public OptionsWindowHandler {
public:
    static constexpr char kTrackVariable[] = "_engine_track_game_logic_menu";

    GameHandlerGameLogicMenu(GameTools::SoundLibrary& soundLibrary, GUIGameUI* interface);
    GameHandlerGameLogicMenu(GameTools::SoundLibrary& soundLibrary, WindowSceneAccess interfaceScene);

    std::string GetName() override { return "GameHandlerGameLogicMenu"; }
};

}  // namespace TheGame
