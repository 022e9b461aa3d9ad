#pragma once

#include <string>

#include "framework/GameHandlerGameLogicBase.h"
#include "game/shell/GameFwd.h"

namespace GameFramework {
class GameLogicBase;
}

namespace GameTools {
class SoundLibrary;
}

namespace GUITools {
class GUIFontTool;
class GUITextTool;
}  // namespace GUITools

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

// The level screen: on the scripts' requests it creates the logic of the profile's current
// place (and the HUD, once until the player returns to the menu) through the installed
// maker, loads it a stage a frame, runs it, pauses and resumes it, reports a finished place
// or a completed game, deletes it, and turns Escape into a request for the pause menu.
class GameHandlerGameLogic : public GameFramework::GameHandlerGameLogicBase {
public:
    // The three slots are the game's members: the HUD, the current game logic (which a lost
    // focus pauses) and the level data; the game owns what they hold.
    GameHandlerGameLogic(LevelManager* levelManager, ProfileManager* profileManager,
                         GameTools::SoundLibrary* soundLibrary, MusicManager* musicRequests,
                         GUITools::GUIFontTool* fontTool, GUITools::GUITextTool* textTool, GameData* gameData,
                         GUIGameUI* interface, GameMainMenu* mainMenu, GUIGameCursor* cursor, HUDManagerBase** hudSlot,
                         GameFramework::GameLogicBase** gameLogicSlot, GameLogicData** levelDataSlot);

    void Update() override;
    std::string GetName() override { return "GameHandlerGameLogic"; }

    PlaceGameLogic* GetRunningGameLogic() const { return running_; }
    bool IsPausedByScreen() const { return pausedByScreen_; }
    bool IsLoaded() const { return loaded_; }

private:
    void HandleCreateRequest();
    void CreateGameLogic();
    void DeleteGameLogic();
    void GiveBackCursor();
    void StepLoading();
    void HandleDestroyRequest();
    void FollowState();
    void OnFinished();
    void OnPaused();
    void OnPlaying();
    bool IsEscapeRequest() const;
    PlaceGameLogic* Current() const;
    SceneTools::SceneVariableManager& Variables() const;

    PlaceGameLogic* running_ = nullptr;
    LevelManager* levelManager_;
    ProfileManager* profileManager_;
    GameTools::SoundLibrary* soundLibrary_;
    MusicManager* musicRequests_;
    GUITools::GUIFontTool* fontTool_;
    GUITools::GUITextTool* textTool_;
    GameData* gameData_;
    GUIGameUI* interface_;
    GameMainMenu* mainMenu_;
    GUIGameCursor* cursor_;
    HUDManagerBase** hudSlot_;
    GameFramework::GameLogicBase** gameLogicSlot_;
    GameLogicData** levelDataSlot_;
    std::string& createRequest_;
    std::string& destroyRequest_;
    std::string& logicState_;
    std::string& pauseWindowState_;
    bool pausedByScreen_ = true;
    bool loaded_ = false;
};

}  // namespace TheGame
