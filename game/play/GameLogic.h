#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/core/Vector2.h"
#include "game/shell/GameFwd.h"
#include "game/shell/PlaceGameLogic.h"
#include "quest/QuestFwd.h"
#include "scene/SceneFwd.h"

namespace CorvaneEngine {
class Camera;
class GUIWindow;
}  // namespace CorvaneEngine
namespace GameFramework {
struct LevelRecord;
struct StageRecord;
}  // namespace GameFramework
namespace GameTools {
class ScriptStorage;
class SoundLibrary;
}  // namespace GameTools
namespace GUITools {
class GUITextTool;
}

namespace TheGame {

// Frees a found-item flight; the flights' own source defines it.
struct FoundItemFlyDeleter {
    void operator()(FoundItemFly* flight) const;
};
// Frees a collection-piece flight; the flights' own source defines it.
struct CollectionPieceFlyDeleter {
    void operator()(ItemFlight* flight) const;
};

// Plays one place of a level (a location, a close-up or a hidden-object scene, with its
// subscreens): loads it in stages, runs its frame and, when deleted, saves everything the
// place changed into the active gameplay's records and files. The steps of the frame are
// split over several sources: this class's own source holds the life cycle, the frame's
// order, the subscreens and menu requests and the interface step; GameLogicClicks.cpp the
// scene clicks, list closing, drag, concept art and the found-item flights;
// GameLogicRequests.cpp the hints, dialogs, videos, achievements and collection pieces.
class GameLogic : public PlaceGameLogic {
public:
    // What the frame's scene click did, for the inventory drag that follows it.
    enum SceneClickResult : int {
        kNoSceneClick = 0,        // no click this frame
        kClickWithoutEffect = 1,  // a held item was refused or missed: it goes back
        kItemUsed = 2,            // a held item was used on a drop zone
        kPlainClick = 3,          // a click with no item held
        kNotYetClicked = 4,       // before the first frame
    };
    // Pieces of layer paths that close a close-up or a subscreen when clicked.
    static constexpr const char* kCloseButtonPathPiece = "close_button/selection";
    static constexpr const char* kDarkveilPathPiece = "/darkveil";

    // The three timing values of the glints: seconds between glints, of a glint's cycle and
    // of the pause after a hint.
    static constexpr float kGlintTimings[3] = {6.0f, 9.0f, 5.0f};
    static constexpr const char* kDefaultPlaylist = "game_playlist_default";
    static constexpr const char* kMusicName = "music/game";
    static constexpr const char* kNameEditBoxLayer = "window_input_zurizir_name/controls/edit_box/text";
    // The load counter's last value: the call that finds it finishes loading.
    static constexpr int kLastLoadCount = 10;
    static constexpr const char* kInventorySubscreenPrefix = "iss_";
    static constexpr int kHintFace = 0;
    static constexpr int kSkipFace = 1;

    GameLogic(GameFramework::LevelRecord* placeEntry, GameFramework::StageRecord* levelEntry, GUIGameUI* gameUI,
              LevelManager* levelManager, GameTools::SoundLibrary* soundLibrary, MusicManager* musicManager,
              Profile* profile, GUIGameCursor* cursor, GameData* gameData, GameLogicData* levelData,
              GUITools::GUITextTool* textTool, CorvaneEngine::GUIWindow* lowerWindow,
              CorvaneEngine::GUIWindow* upperWindow, HUDManager* hud);
    explicit GameLogic(const GameLogicParts& parts);
    ~GameLogic() override;

    bool LoadStep() override;
    void Update() override;

    // Reads the per-layer markings of one scene of the place, its saved state, the place's
    // camera-animation and video state, hides the items picked up earlier and starts it.
    void LoadSceneData(SceneTools::ScenePlayer* scene, const std::string& sceneName);
    // Writes the place's state; nothing before loading has finished.
    void SaveState();

    void GoToPlace(const std::string& placeName);
    // The global function in the main scene, then in the open subscreens, when defined.
    void CallSceneFunction(const std::string& functionName);
    std::string GetPlayerSceneName(SceneTools::ScenePlayer* player) const;
    static void ApplyCamera(const std::vector<SceneTools::ScenePlayer*>& players, CorvaneEngine::Camera* camera);

    bool IsLoaded() const { return loaded; }
    int GetLoadStage() const { return loadStage; }
    const std::string& GetPlaceName() const { return placeName; }
    const std::string& GetCursorName() const { return cursorName; }
    SceneTools::ScenePlayer* GetMainPlayer() const { return mainPlayer; }
    SceneTools::ScenePlayer* GetActivePlayer() const { return activePlayer; }
    SceneTools::SceneVariableManager* GetVariables() const { return variables; }

protected:
    // --- members, in the order of the place's data ---
    bool paused = false;
    bool diaryOpen = false;
    bool mapOpen = false;
    std::string activeSceneName;
    SceneTools::ScenePlayer* activePlayer = nullptr;
    Ostrel::MiniGameBase* currentMiniGame = nullptr;
    bool hasItemGroups = false;
    bool allListsDone = false;
    HUDManager* hud;
    GUIGameUI* gameUI;
    LevelManager* levelManager;
    Profile* profile;
    std::unique_ptr<Ostrel::LocationInfo> locationInfo;
    GameTools::SoundLibrary* soundLibrary;
    MusicManager* musicManager;
    GameData* gameData;
    GameLogicData* levelData;
    CorvaneEngine::GUIWindow* lowerWindow;
    CorvaneEngine::GUIWindow* upperWindow;
    GUITools::GUITextTool* textTool;
    GameFramework::LevelRecord* placeRecord;
    GameFramework::StageRecord* levelRecord;
    bool loaded = false;
    // Whether a step of the save under way failed: the save then changes no file.
    bool saveStepFailed = false;
    Ostrel::AchievementManager* achievements = nullptr;
    int loadStage = 0;
    GUIGameCursor* cursor;
    std::string cursorName = "default";
    std::unique_ptr<MiniGamesFactory> miniGamesFactory;
    std::unique_ptr<Ostrel::MiniGamesManager> miniGames;
    Ostrel::ProfileScene* sceneState = nullptr;
    Ostrel::ProfileInventoryState* inventoryState = nullptr;
    std::unique_ptr<Ostrel::HiddenObjectsHintManager> hoHints;
    std::unique_ptr<Ostrel::GlintManager> glints;
    std::unique_ptr<Ostrel::SubscreenManager> subscreens;
    std::unique_ptr<InventorySubscreenManager> inventorySubscreens;
    std::unique_ptr<Ostrel::RapidClickManager> rapidClicks;
    std::vector<std::unique_ptr<Ostrel::GroupManager>> hoLists;
    uint32_t currentHoList = 0;
    std::unique_ptr<SceneTools::ScenePlayersGroup> players;
    SceneTools::ScenePlayer* mainPlayer = nullptr;
    std::unique_ptr<ScenePlayerCreator> playerCreator;
    std::unique_ptr<SceneTools::SceneCameraAnimation> cameraAnimation;
    CorvaneEngine::Camera* camera = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    std::unique_ptr<SceneTools::SceneEffectsFactoryBase> effectsFactory;
    std::unique_ptr<GameTools::ScriptStorage> scriptStorage;
    std::unique_ptr<EventListenerRegistry> listeners;
    std::unique_ptr<LuaScenePlayer> luaEngine;
    std::unique_ptr<LuaScriptInitialiser> scriptInitialiser;
    std::unique_ptr<SceneTools::SceneEventManager> eventManager;
    Ostrel::HintSystem* hintSystem = nullptr;
    std::unique_ptr<Ostrel::HoAlternativeMinigame> hoAlternative;
    // The running alternative found the list's last group and plays its final phase.
    bool hoAlternativeFinal = false;
    std::unique_ptr<GameLogicVariableManager> vars;
    std::string musicName = kMusicName;
    std::string placeName;
    bool overAlwaysClickLayer = false;
    bool overKeepItemLayer = false;
    bool overNoRapidClickLayer = false;
    bool skippableMiniGameRunning = false;
    bool dialogRunning = false;
    int clickResult = kNotYetClicked;
    bool itemUsedUp = false;
    std::string finalItemName;
    std::string pendingSubscreen;
    CorvaneEngine::Timer* gameTimer = nullptr;
    std::vector<SceneTools::SceneLayer*> alwaysClickLayers;
    std::vector<SceneTools::SceneLayer*> keepItemLayers;
    std::vector<SceneTools::SceneLayer*> noRapidClickLayers;
    std::vector<std::unique_ptr<Ostrel::DropZone>> dropZones;
    std::vector<std::unique_ptr<FoundItemFly, FoundItemFlyDeleter>> itemFlights;
    std::unique_ptr<ItemFlight, CollectionPieceFlyDeleter> pieceFlight;
    bool missedClick = false;
    std::deque<float> findTimes;
    float findClock = 0.0f;

    size_t subscreensCounted = 0;
    size_t inventorySubscreensCounted = 0;

    // --- shared helpers of the steps ---
    Ostrel::ProfileGameState& ActiveGameState() const;
    Ostrel::GroupManager* CurrentHoList() const;
    GroupsDisplayList* CurrentListPanel() const;
    GroupsDisplayList* ListPanel(uint32_t index) const;
    bool IsDialogActive() const;
    bool IsPenaltyActive() const;
    bool IsListBusy() const;
    bool IsItemHeld() const;
    bool IsPointerOnBar() const;
    bool IsPopUpShown() const;
    bool IsLocked() const;
    bool IsDiaryOpen() const;
    bool IsMapOpen() const;
    static bool MousePressed();
    // The step's gate of the active scene's input, and of the scene click.
    bool SceneTakesClicks() const;
    bool SceneClickAllowed() const;
    bool HasScriptFunction(SceneTools::ScenePlayer* scene, const std::string& functionName) const;
    // Publishes the title's position of a found group and tells the main scene's scripts.
    void CompleteFoundGroupOnExit(const std::string& groupName);
    std::vector<SceneTools::ScenePlayer*> AllScenes() const;
    std::vector<SceneTools::ScenePlayer*> AllScenesWithInventory() const;
    SceneTools::SceneLayer* FindPlaceLayer(const std::string& path) const;
    bool IsInventoryItem(const std::string& name) const;
    std::string HeldItemName() const;
    Ostrel::Subscreen* OpenSubscreen() const;
    Ostrel::Subscreen* OpenInventorySubscreen() const;
    bool IsInventorySubscreenActive() const;
    static void HideLayer(SceneTools::SceneLayer& layer);
    static std::string SixDecimals(float value);

private:
    // --- construction and loading (GameLogic.cpp) ---
    void Construct();
    void CreateOwnedParts();
    void RestoreSavedCompletion();
    void CreateCamera();
    void LoadStageLists();
    void LoadStageMainScene();
    bool LoadStageSubscreens();
    void RestoreOpenSubscreens();
    void LoadStageSceneData();
    void CreateListPanels();
    void LoadListPanelContent(uint32_t index);
    void RestoreFoundGroups();
    void LoadStageHelpers();
    void LoadStageListVisibility();
    void LoadStageFinish();
    void ReadLayerMarkings(SceneTools::ScenePlayer* scene);
    void ReadCameraAnimationState();
    void ReadVideoState();
    void HidePickedUpItems(SceneTools::ScenePlayer* scene, const std::string& sceneName);
    std::u16string CameraAnimationPath() const;
    std::u16string VideoStatePath() const;
    void SaveCameraAnimationState();
    void SaveVideoState();
    void SaveSceneStates();
    void SaveDialogState();
    // Runs one saving step; a file error is logged and the step skipped.
    void SaveStep(const std::function<void()>& step);
    void SaveLists();
    void StoreGameTime();
    void DestroyParts();

    // --- the frame, in its order (GameLogic.cpp unless marked) ---
    void UpdateListSelection();
    void UpdateFinalAchievement();
    void UpdateGameTimer();
    void UpdateFadeSprite();
    void UpdateDiaryOutsideClick();
    void UpdateMainMenuRequests();
    void UpdateDifficulty();
    void UpdatePlaylist();
    void UpdateMusicMute();
    void UpdateSceneInput();
    void UpdateHoveredLayer(SceneTools::ScenePlayer* scene);
    void UpdateNavigationText(SceneTools::ScenePlayer* scene, bool isPaused);
    void UpdateCursorPosition();
    void UpdateSceneNameLabel(const std::string& navigationKey);
    void UpdateDropZoneHover(SceneTools::ScenePlayer* scene);
    void UpdateSubscreenClosing();
    void UpdateBlur();
    void UpdateSoundGroups();
    void UpdateSceneMute();
    void UpdateScenePlayers();
    void UpdateListeners();
    void UpdateInventoryItemOnMouse();
    void UpdateCurrentHoList();
    void UpdateCollectRequest();
    void UpdateSceneStartup();
    void UpdateGoToPlaceRequest();
    void UpdateNameEntry();
    void UpdateGroupVariables();
    void UpdateGroupAvailability(const Ostrel::Group& group);

    // subscreens, alternatives and menu requests
    void UpdateActiveScene();
    void UpdateCloseSubscreenRequest();
    void UpdateOpenSubscreenRequest();
    void UpdateGlints();
    void UpdateHoAvailability();
    void UpdateHoAlternative();
    void UpdateAlternativeObjects();
    void OpenNamedSubscreen(const std::string& name);
    void OpenInventoryCloseUp(const std::string& itemName);
    void StartHoAlternative(GroupsDisplayList* panel);
    void FillHoAlternativePanel(GroupsDisplayList* panel);

    // interface step
    void UpdateHUD();
    void UpdateDiaryRequests();
    void UpdateMapRequests();
    void TakeMapDestination();

    // scene clicks, list closing, drag, concept art, effects and flights (GameLogicClicks.cpp)
    std::unique_ptr<SceneTools::SceneEffectsFactoryBase> CreateEffectsFactory();
    void UpdateSceneClick(SceneTools::ScenePlayer* scene);
    void UpdateHoListClosing();
    void CollectFoundItem(const std::string& name);
    void FinishHiddenObjectCollect(const std::string& groupName, const std::string& itemName);
    void UpdateInventoryDrag();
    void CopyConceptArtFiles();
    void UpdateFoundItemFlies();
    void FinishFoundItemFlightsOnExit();
    void DeleteFoundItemFlies();

    // hints, dialogs, videos, achievements and collection pieces (GameLogicRequests.cpp)
    void UpdateDialogs();
    void UpdateFullScreenVideo();
    void UpdateMenuButton();
    void UpdateRapidClicks();
    void UpdateSceneAnimation();
    void UpdateHintAndSkip();
    bool HintButtonsActive() const;
    void UpdateCollectItemRequests();
    void UpdateComments();
    void UpdateAchievements();
    void UpdateAchievementsState();
    void UpdateCollectionPieces();
    void ShowScorePopup();
    void UpdateScoreChanges();
    void FinishCollectionPieceFlight();
    // The HUD's full-screen video manager whose state the place keeps; null without one.
    VideoManager* FullscreenVideoManager() const;

    // --- members added by the sources GameLogicClicks.cpp and GameLogicRequests.cpp ---

    // GameLogicClicks.cpp
public:
    // Sets "_collected-" + scene name + "-" + layer path to "1" when it is empty.
    void MarkCollected(const std::string& layerPath, const std::string& sceneName);
    // The layer of a hidden-object item in the place's scenes, the first scene that has it.
    bool FindLayer(const Ostrel::Item& item, SceneTools::ScenePlayer*& scene, SceneTools::SceneLayer*& layer) const;
    static std::string CollectedVariable(const std::string& layerPath, const std::string& sceneName);

private:
    void ClickHiddenObjectPlace(SceneTools::ScenePlayer* scene, SceneTools::SceneLayer* top);
    // The item's flight has started: it flies, or it waits to be finished by the scripts.
    bool IsFlightStarted(SceneTools::ScenePlayer* scene, SceneTools::SceneLayer& layer) const;
    void RecordMiss(SceneTools::SceneLayer* top);
    bool IsPointerInsideGUI() const;
    void ForgetRapidClicks();
    void ClickPlace(SceneTools::ScenePlayer* scene, SceneTools::SceneLayer* top);
    void PickUpItem(SceneTools::SceneLayer& layer, const std::string& itemName);
    void UseHeldItem(SceneTools::ScenePlayer* scene);
    void UseItemOnZone(Ostrel::InventoryItemInfo& descriptor, const std::string& zoneName);
    void ShowComment(const std::u16string& text);
    void PlayGameSound(const std::string& name) const;
    void RunLayerActions(SceneTools::ScenePlayer* scene, SceneTools::SceneLayer* top);
    void OnHiddenObjectFound(SceneTools::ScenePlayer* scene, SceneTools::SceneLayer* layer);
    void UpdateHoListHandshake();
    void CompletePlace();
    void HandOverFinalItem();
    void ApplyClickToHeldItem(Inventory& inventory);
    static void SetBarOpen(Inventory& inventory, bool open);

private:
    // GameLogicRequests.cpp: parts of the hint, dialog, comment, item, video and reward steps.
    struct CommentSettings {
        float seconds;
        bool skippable;
    };
    void SkipMiniGame();
    void ShowMessage(const std::string& key);
    void ShowQuestHint();
    void ShowLayerHint(SceneTools::SceneLayer& layer);
    CorvaneEngine::GUIWindow* HintRuneParent() const;
    void ShowItemHint(const std::string& item);
    void ShowInventorySubscreenHint(const std::string& name);
    void ShowAlternativeHint();
    void ShowHiddenObjectHint();
    void StartDialog(const std::string& name, bool modal);
    void EndDialog();
    void ClearDialogRequests();
    void FadeSoundGroups(float volume);
    void ShowRapidClickComment();
    CommentSettings TakeCommentSettings();
    void ClearStoredVariable(std::string_view name);
    void FlyReceivedItem(const std::string& item, const CorvaneEngine::Vector2& start);
    bool IsCameraAnimationPlaying() const;
    CorvaneEngine::Vector2 PopupStart() const;
    CorvaneEngine::Vector2 BonusLayerPoint(const std::string& layerName) const;
    bool HasPoints(const ScoreItem& item, const std::string& name) const;
    // Whether the profile can save what a bonus or a plate adds to the score; logs why not.
    bool MayAwardBonus(const std::string& id) const;
    bool MayQueuePlate(const std::string& name, const std::string& icon, const std::string& id) const;
    // Whether a script's item may join the score table (it lives in memory only); logs why not.
    bool MayDefineScoreItem(const std::string& name, const std::string& icon) const;
    void AddToTotalScore(uint32_t points);
    void PublishTotalScore();
    void NoteHintFreePlace(const std::string& place, bool hintFree);
    bool rapidClickTextsMissingReported = false;
    bool rapidClickPending = false;
    // The requests' tests run single steps.
    friend class RequestsProbe;
};

}  // namespace TheGame
