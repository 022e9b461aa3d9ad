#pragma once

#include "game/shell/OptionsWindowHandler.h"

namespace TheGame {

class GameMainMenu;

// The options window of the main menu, tracked through "_engine_track_main_menu_options".
// Its controls are looked up again whenever the menu scene was built anew; the boxes take
// effect when the player confirms.
class GameHandlerOptions : public OptionsWindowHandler {
public:
    static constexpr char kTrackVariable[] = "_engine_track_main_menu_options";

    GameHandlerOptions(GameTools::SoundLibrary& soundLibrary, GameMainMenu* menu);
    GameHandlerOptions(GameTools::SoundLibrary& soundLibrary, WindowSceneAccess menuScene);

    std::string GetName() override { return "GameHandlerOptions"; }
};

}  // namespace TheGame
