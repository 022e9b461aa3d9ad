#pragma once

#include "game/shell/GameFwd.h"

#include <memory>

namespace CorvaneEngine {
class GUIWindow;
}

namespace GameFramework {
struct LevelRecord;
struct StageRecord;
}  // namespace GameFramework

namespace GameTools {
class SoundLibrary;
}

namespace GUITools {
class GUIFontTool;
class GUITextTool;
}  // namespace GUITools

namespace TheGame {

// Everything the HUD and a place's game logic are made with. The game-logic screen fills it
// for each request; the pointers are not owned.
struct GameLogicParts {
    GameFramework::StageRecord* level = nullptr;
    GameFramework::LevelRecord* place = nullptr;
    GUIGameUI* interface = nullptr;
    LevelManager* levelManager = nullptr;
    GameTools::SoundLibrary* soundLibrary = nullptr;
    MusicManager* musicRequests = nullptr;
    Profile* profile = nullptr;
    GUIGameCursor* cursor = nullptr;
    GameData* gameData = nullptr;
    GameLogicData* levelData = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    GUITools::GUIFontTool* fontTool = nullptr;
    CorvaneEngine::GUIWindow* lowerWindow = nullptr;
    CorvaneEngine::GUIWindow* upperWindow = nullptr;
    HUDManagerBase* hud = nullptr;
};

// Makes the HUD and the logic of a place for the game-logic screen. The in-game part of the
// game installs its maker at start; without one no place can be entered.
class GameLogicMaker {
public:
    GameLogicMaker() = default;
    virtual ~GameLogicMaker() = default;
    GameLogicMaker(const GameLogicMaker&) = delete;
    GameLogicMaker& operator=(const GameLogicMaker&) = delete;

    virtual std::unique_ptr<HUDManagerBase> CreateHUD(const GameLogicParts& parts) = 0;
    virtual std::unique_ptr<PlaceGameLogic> CreateGameLogic(const GameLogicParts& parts) = 0;

    // The installed maker replaces the previous one; null removes it.
    static void Install(std::unique_ptr<GameLogicMaker> maker);
    static GameLogicMaker* Installed();
};

}  // namespace TheGame
