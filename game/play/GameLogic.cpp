#include "game/play/GameLogic.h"

#include "game/play/EventListenerRegistry.h"
#include "game/play/GameLogicVariableManager.h"
#include "game/play/HUDManager.h"
#include "game/play/InventorySubscreenManager.h"
#include "game/play/LuaScenePlayer.h"
#include "game/play/LuaScriptInitialiser.h"
#include "game/play/MiniGamesFactory.h"
#include "game/play/ScenePlayerCreator.h"
#include "game/shell/GameLogicMaker.h"
#include "quest/DropZone.h"
#include "quest/GlintManager.h"
#include "quest/GroupManager.h"
#include "quest/HiddenObjectsHintManager.h"
#include "quest/HoAlternativeMinigame.h"
#include "quest/LocationInfo.h"
#include "quest/MiniGamesManager.h"
#include "quest/RapidClickManager.h"
#include "quest/SubscreenManager.h"
#include "scene/SceneCameraAnimation.h"
#include "scene/SceneEffectsFactoryBase.h"
#include "scene/SceneEventManager.h"
#include "scene/ScenePlayersGroup.h"
#include "tools/ScriptStorage.h"

namespace TheGame {

GameLogic::GameLogic(GameFramework::LevelRecord* placeEntry, GameFramework::StageRecord* levelEntry,
                     GUIGameUI* gameUI, LevelManager* levelManager, GameTools::SoundLibrary* soundLibrary,
                     MusicManager* musicManager, Profile* profile, GUIGameCursor* cursor, GameData* gameData,
                     GameLogicData* levelData, GUITools::GUITextTool* textTool, CorvaneEngine::GUIWindow* lowerWindow,
                     CorvaneEngine::GUIWindow* upperWindow, HUDManager* hud)
    : PlaceGameLogic(nullptr, placeEntry),
      hud(hud),
      gameUI(gameUI),
      levelManager(levelManager),
      profile(profile),
      soundLibrary(soundLibrary),
      musicManager(musicManager),
      gameData(gameData),
      levelData(levelData),
      lowerWindow(lowerWindow),
      upperWindow(upperWindow),
      textTool(textTool),
      placeRecord(placeEntry),
      levelRecord(levelEntry),
      cursor(cursor) {}

GameLogic::GameLogic(const GameLogicParts& parts)
    : GameLogic(parts.place, parts.level, parts.interface, parts.levelManager, parts.soundLibrary,
                parts.musicRequests, parts.profile, parts.cursor, parts.gameData, parts.levelData, parts.textTool,
                parts.lowerWindow, parts.upperWindow, dynamic_cast<HUDManager*>(parts.hud)) {}

GameLogic::~GameLogic() = default;

bool GameLogic::LoadStep() { return false; }

void GameLogic::Update() {}

}  // namespace TheGame
