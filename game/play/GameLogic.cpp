/*
 * Runs one place of the game from loading to saving. LoadStep builds the scenes, item lists and
 * helpers over one or more calls, Update then advances them once a frame, and the destructor saves
 * and takes the parts down. Scripts and the interface ask for things through named variables: a
 * request is text in a variable, and an Update step reads it, clears it and acts. Values such as
 * paused, activePlayer and currentMiniGame are set early in the frame and read by later steps, so
 * the order of the calls in Update matters.
 */
#include "game/play/GameLogic.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>

#include "engine/Engine.h"
#include "engine/core/Controls.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/FatalError.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/KeyNames.h"
#include "engine/core/SaveGroup.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/GameLogicVariableManager.h"
#include "game/play/MiniGamesFactory.h"
#include "game/play/ProfileListStateStore.h"
#include "game/play/ScenePlayerCreator.h"
#include "game/play/cardpairs/HoCardPairsGameplay.h"
#include "game/play/hud/BonusPlateList.h"
#include "game/play/hud/Dialog.h"
#include "game/play/hud/DiaryHUD.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/hud/HintArrowsManager.h"
#include "game/play/hud/MapHUD.h"
#include "game/play/hud/MiniGameDescription.h"
#include "game/play/hud/PopupItemsManager.h"
#include "game/play/hud/RapidClickPenalty.h"
#include "game/play/hud/ScoreManager.h"
#include "game/play/hud/UI.h"
#include "game/play/inventory/GiveItemPopUpWindow.h"
#include "game/play/inventory/Inventory.h"
#include "game/play/inventory/InventorySubscreenManager.h"
#include "game/play/lists/GroupTitleBase.h"
#include "game/play/lists/GroupsDisplayList.h"
#include "game/play/lists/GroupsInteractiveDisplayList.h"
#include "game/play/script/EventListenerRegistry.h"
#include "game/play/script/LuaScenePlayer.h"
#include "game/play/script/LuaScriptInitialiser.h"
#include "game/play/script/ScriptCalls.h"
#include "game/shell/DifficultyVariables.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameData.h"
#include "game/shell/GameLogicData.h"
#include "game/shell/GameLogicMaker.h"
#include "game/shell/LevelManager.h"
#include "game/shell/MusicManager.h"
#include "game/shell/Profile.h"
#include "game/shell/PuzzlePieceCollector.h"
#include "game/shell/ScoreState.h"
#include "game/shell/VideoManager.h"
#include "game/shell/VideoManagerState.h"
#include "quest/Group.h"
#include "quest/GroupManager.h"
#include "quest/Item.h"
#include "quest/LocationInfo.h"
#include "quest/LocationNode.h"
#include "quest/NavigationGraph.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/RapidClickManager.h"
#include "quest/Subscreen.h"
#include "quest/SubscreenInfo.h"
#include "quest/SubscreenManager.h"
#include "quest/SubscreenManagerState.h"
#include "quest/hints/GlintManager.h"
#include "quest/hints/HiddenObjectsHintManager.h"
#include "quest/hints/HintSystem.h"
#include "quest/inventory/DropZone.h"
#include "quest/inventory/InventoryItemInfo.h"
#include "quest/inventory/InventoryItemRecord.h"
#include "quest/inventory/InventorySlotBase.h"
#include "quest/minigames/HoAlternativeMinigame.h"
#include "quest/minigames/MiniGameBase.h"
#include "quest/minigames/MiniGamesManager.h"
#include "quest/saves/Achievement.h"
#include "quest/saves/AchievementManager.h"
#include "quest/saves/ProfileGameState.h"
#include "quest/saves/ProfileScene.h"
#include "quest/saves/ProfileSideFile.h"
#include "scene/SceneCameraAnimation.h"
#include "scene/SceneCameraAnimationState.h"
#include "scene/SceneEffectsFactoryBase.h"
#include "scene/SceneEventManager.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/ScenePlayersGroup.h"
#include "scene/SceneScriptManager.h"
#include "scene/SceneSoundManager.h"
#include "scene/SceneVariableManager.h"
#include "tools/GUITextTool.h"
#include "tools/ScriptLimits.h"
#include "tools/ScriptStorage.h"
#include "tools/SoundLibrary.h"
#include "tools/Sprite2D.h"
#include "tools/XMLNode.h"
#include "tools/XMLParser.h"

namespace TheGame {
namespace {

// The GUI's size when there is no GUI camera to take it from.
constexpr float kGuiWidth = 800.0f;
constexpr float kGuiHeight = 600.0f;
constexpr float kCameraNear = 500.0f;
constexpr float kCameraFar = -500.0f;
constexpr uint32_t kCameraBufferSize = 2 * 1024 * 1024;
constexpr uint32_t kReadThreshold = 0;

// A missing node and a missing attribute both give null, so callers have one result to test and
// need no check of the node.
const char* Attribute(GameTools::XMLNode<char>* node, const char* name) {
    return node != nullptr ? node->GetAttribute(name) : nullptr;
}

bool AttributeIsNonZero(GameTools::XMLNode<char>* node, const char* name) {
    const char* value = Attribute(node, name);
    // strtol reads a leading number and gives 0 for text without one: "1" and "2x" count as set,
    // while "0", "yes" and an empty value do not.
    return value != nullptr && std::strtol(value, nullptr, 10) != 0;
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Up to two numbers: tokens of letters, digits, "+", "-" and "."; anything else separates.
CorvaneEngine::Vector2 ReadTwoNumbers(const char* text) {
    // "120, 40" gives {120, 40}: the comma ends the first token, and the space after it flushes an
    // empty one, which is ignored. A single number leaves the second value at 0, and tokens after
    // the second are dropped.
    float values[2] = {0.0f, 0.0f};
    size_t count = 0;
    std::string token;
    const auto flush = [&] {
        if (!token.empty() && count < 2) values[count++] = std::strtof(token.c_str(), nullptr);
        token.clear();
    };
    for (const char* c = text; *c != '\0'; ++c) {
        const unsigned char ch = static_cast<unsigned char>(*c);
        if (std::isalnum(ch) || ch == '+' || ch == '-' || ch == '.') {
            token += *c;
        } else {
            flush();
        }
    }
    // The last token has no separator behind it and is taken here; without this call "120 40"
    // would give {120, 0}.
    flush();
    return {values[0], values[1]};
}

// The width of the label's laid-out characters.
float LaidOutWidth(const CorvaneEngine::GUITextLabel& label) {
    float left = 0.0f;
    float right = 0.0f;
    bool first = true;
    for (const CorvaneEngine::GUITextLabel::Character& character : label.GetCharacters()) {
        // The first character sets both edges, so that the starting zeros do not count as
        // positions: characters reaching from x 10 to 35 give 25, not 35. A label without
        // characters gives 0.
        left = first ? character.x : std::min(left, character.x);
        right = first ? character.x + character.width : std::max(right, character.x + character.width);
        first = false;
    }
    return right - left;
}

template <typename List, typename Value>
bool Contains(const List& list, const Value& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// ---------------------------------------------------------------- construction

GameLogic::GameLogic(GameFramework::LevelRecord* placeEntry, GameFramework::StageRecord* levelEntry, GUIGameUI* gameUI,
                     LevelManager* levelManager, GameTools::SoundLibrary* soundLibrary, MusicManager* musicManager,
                     Profile* profile, GUIGameCursor* cursor, GameData* gameData, GameLogicData* levelData,
                     GUITools::GUITextTool* textTool, CorvaneEngine::GUIWindow* lowerWindow,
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
      cursor(cursor) {
    Construct();
}

// parts.hud has to be a HUDManager: the cast gives null for another type, and Construct uses hud
// at once.
GameLogic::GameLogic(const GameLogicParts& parts)
    : GameLogic(parts.place, parts.level, parts.interface, parts.levelManager, parts.soundLibrary, parts.musicRequests,
                parts.profile, parts.cursor, parts.gameData, parts.levelData, parts.textTool, parts.lowerWindow,
                parts.upperWindow, dynamic_cast<HUDManager*>(parts.hud)) {}

// The order counts. The HUD's variables are needed by vars and by the owned parts, the place name
// must be known before RestoreSavedCompletion builds its variable names from it, and the game
// timer is created with the play time kept in the active game state.
void GameLogic::Construct() {
    hud->difficulty = profile->GetDifficulty();
    variables = hud->variables;
    vars = std::make_unique<GameLogicVariableManager>(*variables);
    achievements = &profile->GetAchievementManager();
    const std::string achievementState = achievements->GetStateText();
    for (const char* name : {"_current_achievements_state", "_new_achievements_state", "_old_achievements_state"}) {
        variables->SetVariable(name, achievementState);
    }
    CreateOwnedParts();
    hintSystem = ActiveGameState().GetHintSystem();
    if (cursor != nullptr && cursor->GetLabel() != nullptr) cursor->GetLabel()->SetParent(upperWindow);
    GameTools::XMLNode<char>* place = placeRecord->element;
    // A place without the attribute gets the default playlist. An attribute that is there but
    // empty is not replaced and is passed on as an empty name.
    const char* playlist = Attribute(place, "playlist");
    if (musicManager != nullptr) musicManager->SetRequestedPlaylist(playlist != nullptr ? playlist : kDefaultPlaylist);
    locationInfo = std::make_unique<Ostrel::LocationInfo>();
    locationInfo->Load(*place);
    hasItemGroups = !locationInfo->GetItemFiles().empty();
    const char* name = Attribute(place, "place");
    placeName = name != nullptr ? name : "";
    variables->SetVariable("_current_place", placeName);
    RestoreSavedCompletion();
    gameTimer = CorvaneEngine::TimerManager::Instance()->CreateTimer(true, ActiveGameState().GetPlayTime());
    CreateCamera();
}

// Each part is built after those it is given pointers to: the listeners before the Lua engine, the
// storage and the engine before the script initialiser, all of these before the player creator,
// and the scene players before the mini-games. Moving a line up would hand out a null pointer.
void GameLogic::CreateOwnedParts() {
    effectsFactory = CreateEffectsFactory();
    eventManager = std::make_unique<SceneTools::SceneEventManager>();
    listeners = std::make_unique<EventListenerRegistry>();
    luaEngine = std::make_unique<LuaScenePlayer>(listeners.get());
    scriptStorage = std::make_unique<GameTools::ScriptStorage>();
    scriptInitialiser = std::make_unique<LuaScriptInitialiser>(scriptStorage.get(), luaEngine.get());
    playerCreator = std::make_unique<ScenePlayerCreator>(levelData, textTool, soundLibrary, variables, nullptr,
                                                         scriptInitialiser.get(), listeners.get());
    players = std::make_unique<SceneTools::ScenePlayersGroup>(playerCreator.get(), eventManager.get());
    miniGamesFactory = std::make_unique<MiniGamesFactory>();
    miniGames =
        std::make_unique<Ostrel::MiniGamesManager>(*placeRecord->element, *miniGamesFactory, levelData, gameData,
                                                   *variables, *players, soundLibrary, textTool, profile);
}

void GameLogic::RestoreSavedCompletion() {
    const std::string hidden = "_hidden_completed-" + placeName;
    const std::string collected = "_all_items_collected_on-" + placeName;
    // Carries a completion noted under one name over to the other. For the place "attic",
    // "_hidden_completed-attic" set to "1" becomes "_all_items_collected_on-attic" set to "1", and
    // the first is emptied. Nothing changes when the second already has a value, so a repeated
    // load does no harm to it.
    if (variables->GetVariable(hidden) != "1" || !variables->GetVariable(collected).empty()) return;
    variables->SetVariable(collected, "1");
    variables->SetVariable(hidden, "");
}

void GameLogic::CreateCamera() {
    CorvaneEngine::CameraManager* cameras = CorvaneEngine::CameraManager::Instance();
    camera = cameras->CreateCamera(CorvaneEngine::Camera::kOrthographic);
    // The place's layers are GUI windows: the camera shows the GUI's virtual size, so that
    // each layer is drawn where it takes clicks.
    const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    const CorvaneEngine::Camera* guiCamera = gui != nullptr ? gui->GetCamera() : nullptr;
    camera->viewWidth = guiCamera != nullptr ? guiCamera->viewWidth : kGuiWidth;
    camera->viewHeight = guiCamera != nullptr ? guiCamera->viewHeight : kGuiHeight;
    camera->nearDistance = kCameraNear;
    camera->farDistance = kCameraFar;
    // The size and the two distances are plain fields, so the projection is rebuilt once, after
    // all four are set.
    camera->UpdateProjection();
    cameraAnimation = std::make_unique<SceneTools::SceneCameraAnimation>(levelData, camera);
}

Ostrel::ProfileGameState& GameLogic::ActiveGameState() const { return profile->GetActiveGameState(); }

// ---------------------------------------------------------------- loading

bool GameLogic::LoadStep() {
    bool stageDone = true;
    // One call runs as many stages as it can: a stage that is done leads straight to the next, and
    // the loop ends at the first one that reports otherwise.
    while (stageDone && loadStage <= 7) {
        switch (loadStage) {
            case 0:
                LoadStageLists();
                break;
            case 1:
                LoadStageMainScene();
                break;
            case 2:
                break;
            case 3:
                stageDone = LoadStageSubscreens();
                break;
            case 4:
                LoadStageSceneData();
                break;
            case 5:
                LoadStageHelpers();
                break;
            case 6:
                LoadStageListVisibility();
                break;
            case 7:
                LoadStageFinish();
                // The last stage leaves the loop without raising loadStage, so that the test below
                // sees the number of the stage that has just run.
                stageDone = false;
                break;
            default:
                break;
        }
        if (stageDone) ++loadStage;
    }
    if (hud->map) hud->map->Start();
    // Reaching kLastLoadCount sets loaded, which is what lets Update and SaveState do any work.
    // Any other number is raised by one and false asks the caller to call again.
    if (loadStage == kLastLoadCount) {
        loadStage = -1;
        loaded = true;
        return true;
    }
    ++loadStage;
    return false;
}

void GameLogic::LoadStageLists() {
    Ostrel::ProfileGameState& state = ActiveGameState();
    sceneState = state.FindScene(placeName);
    // A place that has no scene record in the active game gets one here, so sceneState is set for
    // the rest of the place's life even when it has no item lists.
    if (sceneState == nullptr) sceneState = state.AddScene(placeName);
    if (!hasItemGroups) return;
    const std::vector<std::string>& files = locationInfo->GetItemFiles();
    std::vector<Ostrel::ProfileScene::Record>& records = sceneState->GetRecordList();
    // The records only grow. A place with three item files and one saved record gets two empty
    // ones, so records[index] below is valid for every file.
    if (records.size() < files.size()) records.resize(files.size());
    const char* tutorial = Attribute(placeRecord->element, "tutorial_item");
    for (uint32_t index = 0; index < files.size(); ++index) {
        auto list = std::make_unique<Ostrel::GroupManager>(files[index], textTool, placeName);
        // An empty record means that this list was not saved before: the tutorial group is
        // promoted and the fresh state is stored at once. A filled record is restored instead, and
        // the tutorial group is then not promoted again.
        if (records[index].groups.empty() && records[index].items.empty()) {
            if (tutorial != nullptr && *tutorial != '\0') list->PromoteGroup(tutorial);
            list->SaveState(*sceneState, index);
        } else {
            list->RestoreState(*sceneState, index);
        }
        hoLists.push_back(std::move(list));
    }
    currentHoList = sceneState->GetCurrentIndex();
}

void GameLogic::LoadStageMainScene() {
    // The storage is filled before the first scene of the place is created, since the scenes'
    // script initialiser works on this same storage.
    profile->LoadStorage(CorvaneEngine::ToWideString(placeName), *scriptStorage);
    mainPlayer = players->CreatePlayer(placeName, locationInfo->GetSceneFile(), lowerWindow, effectsFactory.get());
}

bool GameLogic::LoadStageSubscreens() {
    // Both managers are made on the first call only. They need the main scene's window, so the
    // stage that creates mainPlayer must have run.
    if (!subscreens) {
        subscreens = std::make_unique<Ostrel::SubscreenManager>(
            placeRecord->element->FindChild("subscreens"), "data\\scenes\\", *players, mainPlayer->GetSceneWindow());
        inventorySubscreens = std::make_unique<InventorySubscreenManager>(
            mainPlayer->GetSceneWindow(), variables, "data\\inventory_scenes\\", gameData, textTool, soundLibrary,
            scriptInitialiser.get());
    }
    const size_t subscreenCount = subscreens->GetSubscreens().size();
    const size_t inventoryCount = inventorySubscreens->GetSubscreens().size();
    if (subscreensCounted < subscreenCount) ++subscreensCounted;
    if (subscreensCounted == subscreenCount && inventorySubscreensCounted < inventoryCount) {
        ++inventorySubscreensCounted;
    }
    RestoreOpenSubscreens();
    return subscreensCounted == subscreenCount && inventorySubscreensCounted == inventoryCount;
}

void GameLogic::RestoreOpenSubscreens() {
    // Index 0 holds the state of the place's subscreens and index 1 that of the inventory's, the
    // same numbers SaveSceneStates writes. An empty name means that nothing was open and is no
    // error.
    const Ostrel::SubscreenManagerState& saved = ActiveGameState().GetSubscreenState(0);
    const auto open = [&](const std::string& name, const char* kind, bool current) {
        if (name.empty()) return;
        Ostrel::Subscreen* subscreen = subscreens->FindSubscreen(name);
        if (subscreen == nullptr) {
            // A place whose data changed since the save keeps playing with nothing open.
            CorvaneEngine::LogError(u"SubscreenManager::LoadState: Current scene does not contain subscreen " +
                                    CorvaneEngine::ToWideString(kind) + u"'" + CorvaneEngine::ToWideString(name) +
                                    u"'!");
            return;
        }
        if (current) subscreens->SetCurrentSubscreen(subscreen);
        subscreen->SetOpened(true);
    };
    open(saved.current, "", true);
    // The parent is marked as opened but not made current: when one subscreen was opened from
    // another, both come back open and the inner one stays the current one.
    open(saved.parent, "(parent) ", false);
    inventorySubscreens->LoadState(ActiveGameState().GetSubscreenState(1));
}

void GameLogic::LoadStageSceneData() {
    LoadSceneData(mainPlayer, placeName);
    for (const auto& subscreen : subscreens->GetSubscreens())
        LoadSceneData(subscreen->GetScene(), subscreen->GetName());
    // The enter listeners are fired after the main scene and the subscreens have their saved
    // states and have been started, so a listener sees the place as the player left it.
    listeners->FireEnterForScene();
    hud->ui->SelectGroup(currentHoList);
    // The panels exist before their contents are loaded, and RestoreFoundGroups comes last because
    // it needs the panels to find a group's title and the scenes to find its layer.
    CreateListPanels();
    for (uint32_t index = 0; index < hoLists.size(); ++index) LoadListPanelContent(index);
    for (const auto& subscreen : inventorySubscreens->GetSubscreens()) {
        LoadSceneData(subscreen->GetScene(), subscreen->GetName());
    }
    if (hasItemGroups) RestoreFoundGroups();
}

void GameLogic::CreateListPanels() {
    std::vector<std::unique_ptr<GroupsDisplayList>>& panels = hud->ui->GetListPanels();
    // The panels are kept in the HUD's UI and not in this object. Any left there are dropped
    // first, so that panel i belongs to list i, which ListPanel and SaveLists rely on.
    panels.clear();
    for (uint32_t index = 0; index < hoLists.size(); ++index) {
        Ostrel::GroupManager* list = hoLists[index].get();
        std::unique_ptr<GroupsDisplayList> panel;
        if (list->GetListMode() == Ostrel::GroupManager::kInteractive) {
            panel = std::make_unique<GroupsInteractiveDisplayList>(soundLibrary, eventManager.get(), gameData,
                                                                   levelData, list, variables, textTool, placeName);
        } else {
            panel = std::make_unique<GroupsDisplayList>(soundLibrary, eventManager.get(), gameData, levelData, list,
                                                        variables, textTool);
        }
        panel->OpenLayoutFile(hud->ui->GetScene()->GetSceneWindow());
        // One panel at most is shown, that of the current list. When currentHoList is past the
        // last list, all of them start hidden.
        panel->SetShown(index == currentHoList);
        panels.push_back(std::move(panel));
    }
}

void GameLogic::LoadListPanelContent(uint32_t index) {
    GroupsDisplayList* panel = ListPanel(index);
    if (panel == nullptr) return;
    // Only the interactive kind of panel has a state of its own to restore here, and it gets it
    // before Load builds the panel's contents. The same index and scene name are used by
    // SaveLists.
    if (auto* interactive = dynamic_cast<GroupsInteractiveDisplayList*>(panel)) {
        ProfileListStateStore listStore(*profile);
        interactive->LoadState(listStore, index, sceneState->GetName());
    }
    std::unique_ptr<GameTools::XMLNode<char>> file;
    try {
        file = GameTools::XMLParser().ParseFile(locationInfo->GetItemFiles()[index]);
    } catch (const CorvaneEngine::Error& error) {
        // A list file that cannot be parsed is logged and file stays null. The panel is then
        // loaded without the column, row and area settings, and the place still opens.
        CorvaneEngine::LogError(error.GetMessage());
    }
    if (file) {
        GameTools::XMLNode<char>* root = file.get();
        // Each setting is applied only when its attribute is present, so a missing one leaves the
        // panel's own value. The area needs both attributes: size "300 80" and position "20 500"
        // give {300, 80} and {20, 500}, while one without the other changes nothing.
        if (const char* columns = Attribute(root, "columns_count"))
            panel->SetColumns(std::strtoul(columns, nullptr, 10));
        if (const char* rows = Attribute(root, "rows_count")) panel->SetRows(std::strtoul(rows, nullptr, 10));
        const char* size = Attribute(root, "size");
        const char* position = Attribute(root, "position");
        if (size != nullptr && position != nullptr)
            panel->SetTitlesArea(ReadTwoNumbers(size), ReadTwoNumbers(position));
    }
    panel->Load(hud->ui->GetScene()->GetSceneWindow(), index);
}

void GameLogic::RestoreFoundGroups() {
    Ostrel::GroupManager* list = CurrentHoList();
    if (list == nullptr) return;
    for (Ostrel::Group* group : list->GetGroups()) {
        const std::string& name = group->GetName();
        // A group counts as found when its variable has any text, for example
        // "_collected-attic-lamp" for the group "lamp" in "attic". It is then completed and its
        // layer hidden, provided that the group has an item of the same name and that item's layer
        // exists in a scene of the place.
        if (variables->GetVariable("_collected-" + placeName + "-" + name).empty()) continue;
        Ostrel::Item* item = group->FindItem(name);
        if (item == nullptr) continue;
        SceneTools::SceneLayer* layer = FindPlaceLayer(item->GetLayerFullName());
        if (layer == nullptr) continue;
        CompleteFoundGroupOnExit(name);
        HideLayer(*layer);
    }
}

void GameLogic::LoadStageHelpers() {
    // inventoryState points into the active game state's record. The bar is filled from it now,
    // and SaveState writes the bar back through the same pointer.
    inventoryState = &ActiveGameState().GetInventory();
    hud->inventory->LoadItems(*inventoryState);
    // Automatic opening is off while the place is still loading; LoadStageListVisibility makes the
    // final choice in the next stage.
    hud->inventory->autoOpen = false;
    if (locationInfo->IsHiddenObjectPlace()) {
        hoHints = std::make_unique<Ostrel::HiddenObjectsHintManager>(variables, *players, *locationInfo);
    }
    // Glints depend on the hint system of the active game state. Without one glints stays null,
    // which UpdateGlints checks before doing anything.
    if (hintSystem != nullptr) {
        const Ostrel::GlintTiming timing{0, kGlintTimings[0], kGlintTimings[1], kGlintTimings[2]};
        glints = std::make_unique<Ostrel::GlintManager>(*players, *hintSystem, *gameData, timing, subscreens.get(),
                                                        *placeRecord->element);
    }
}

void GameLogic::LoadStageListVisibility() {
    dialogRunning = hud->dialog && hud->dialog->IsActive();
    if (hasItemGroups) {
        const DifficultySettings& difficulty = profile->GetDifficulty();
        rapidClicks = std::make_unique<Ostrel::RapidClickManager>(
            difficulty.rapidClickPenaltyOn, difficulty.rapidClickWindow, difficulty.rapidClickCount);
    }
    Ostrel::GroupManager* list = CurrentHoList();
    // An unfinished group in the current list shows the list and keeps the inventory bar from
    // opening by itself. With nothing left to find, or no list, the two settings are reversed.
    if (list != nullptr && list->GetFirstUnfinishedGroup() != nullptr) {
        hud->ui->SetItemListShown(true);
        hud->inventory->autoOpen = false;
        return;
    }
    // True for the last list and for a place without lists, where the size is 0. With two lists
    // and index 0 the test is 1 >= 2, so the flag keeps its value and UpdateDropZoneHover still
    // ignores the drop zones.
    if (currentHoList + 1 >= hoLists.size()) allListsDone = true;
    hud->ui->SetItemListShown(false);
    hud->inventory->autoOpen = true;
}

void GameLogic::LoadStageFinish() {
    const ScoreState& scores = profile->GetScoreState();
    hud->bonusPlates->LoadFrom(scores);
    hud->scoreManager->RestoreNames(scores);
    if (rapidClicks) rapidClicks->ClearRapid();
    // The play state is set only now, with the lists, scenes and helpers in place, so a frame does
    // not start on a half-loaded place.
    SetPaused(kPlaying);
    if (hud->pieces) hud->pieces->RestoreState(profile->GetPuzzleCollection());
    std::vector<SceneTools::ScenePlayer*> scenes;
    // This group holds the main scene and the place's subscreens, and all of them get the place's
    // camera. The inventory close-ups have a group of their own and are not touched here.
    for (const auto& player : players->GetPlayers()) scenes.push_back(player.get());
    ApplyCamera(scenes, camera);
}

// ---------------------------------------------------------------- scene data

void GameLogic::LoadSceneData(SceneTools::ScenePlayer* scene, const std::string& sceneName) {
    if (scene == nullptr) return;
    // The markings are read first, then the saved state is applied, and picked-up items are hidden
    // after it, so that the saved state cannot bring them back. Start comes last and sees the
    // finished scene.
    ReadLayerMarkings(scene);
    profile->LoadSceneState(scene, CorvaneEngine::ToWideString(sceneName));
    ReadCameraAnimationState();
    ReadVideoState();
    HidePickedUpItems(scene, sceneName);
    scene->Start();
}

void GameLogic::ReadLayerMarkings(SceneTools::ScenePlayer* scene) {
    Ostrel::GroupManager* lastList = hoLists.empty() ? nullptr : hoLists.back().get();
    for (SceneTools::SceneLayer* layer : scene->GetLayerContainer()->GetLayers()) {
        GameTools::XMLNode<char>* node = layer->GetElement();
        if (Attribute(node, "accepts_items") != nullptr)
            dropZones.push_back(std::make_unique<Ostrel::DropZone>(*layer));
        // Only the last list can name the final item: the layer's name must be known to the
        // inventory and also be an item of that list. If several layers match, the one read last
        // is kept.
        if (lastList != nullptr && IsInventoryItem(layer->GetName()) &&
            lastList->FindItem(layer->GetName()) != nullptr) {
            finalItemName = layer->GetName();
        }
        if (const char* miniGame = Attribute(node, "mini_game_name")) {
            SceneTools::SceneLayer* clickArea = nullptr;
            const char* areaName = Attribute(node, "mini_game_click_area_layer");
            // The click area is optional. With the attribute missing or empty, clickArea stays
            // null and the mini-game is still configured with its own layer.
            if (areaName != nullptr && *areaName != '\0') clickArea = scene->GetLayer(areaName);
            miniGames->LoadConfig(clickArea, scene, miniGame, layer);
        }
        // These three lists hold bare pointers to layers, which UpdateHoveredLayer compares with
        // the layer under the pointer. They are good only while the scene players exist. One layer
        // may be in several lists.
        if (AttributeIsNonZero(node, "no_rapid_clicks")) noRapidClickLayers.push_back(layer);
        if (AttributeIsNonZero(node, "always_allow_clicks")) alwaysClickLayers.push_back(layer);
        if (AttributeIsNonZero(node, "do_not_discard_item")) keepItemLayers.push_back(layer);
    }
}

std::u16string GameLogic::CameraAnimationPath() const {
    return ActiveGameState().GetFolder() + u"\\" + CorvaneEngine::ToWideString(placeName) + u"_animation.caf";
}

std::u16string GameLogic::VideoStatePath() const {
    return ActiveGameState().GetFolder() + u"\\full_screen_video_state_" + CorvaneEngine::ToWideString(placeName) +
           u".fvs";
}

void GameLogic::ReadCameraAnimationState() {
    const std::u16string path = CameraAnimationPath();
    // A place that has not been saved in this game has no file yet. That is the usual first visit
    // and is not logged.
    if (!CorvaneEngine::FileManager::IsFileOnDisk(path)) return;
    std::unique_ptr<SceneTools::SceneCameraAnimationState> state = cameraAnimation->CreateState();
    // The file is read into a separate state object, and the running animation is changed only
    // when the read succeeded. A damaged file therefore leaves the animation as it was created.
    const bool read = Ostrel::ReadSideFile(path, Ostrel::DamagedCopyPath(ActiveGameState().GetFolder(), path),
                                           [&](CorvaneEngine::FileBinary& file) { state->Load(file); });
    if (read) cameraAnimation->LoadState(*state);
}

void GameLogic::ReadVideoState() {
    VideoManager* videos = hud->videoManager.get();
    const std::u16string path = VideoStatePath();
    if (videos == nullptr || !CorvaneEngine::FileManager::IsFileOnDisk(path)) return;
    VideoManagerState state;
    const bool read = Ostrel::ReadSideFile(path, Ostrel::DamagedCopyPath(ActiveGameState().GetFolder(), path),
                                           [&](CorvaneEngine::FileBinary& file) { state.Load(file); });
    // As with the camera, a state that could not be read is thrown away whole, so neither the
    // videos nor the variables are changed by half a file.
    if (read) videos->RestoreState(state, *variables);
}

void GameLogic::HidePickedUpItems(SceneTools::ScenePlayer* scene, const std::string& sceneName) {
    for (SceneTools::SceneLayer* layer : scene->GetLayerContainer()->GetLayers()) {
        if (!IsInventoryItem(layer->GetName())) continue;
        // The variable is made from the scene's name and the layer's full path: the layer
        // "table/lamp" in the scene "attic" is looked up as "_collected-attic-table/lamp". Any
        // text in it means that the item was taken.
        if (scene->GetVariables()->GetVariable("_collected-" + sceneName + "-" + layer->GetPath()).empty()) continue;
        HideLayer(*layer);
    }
}

void GameLogic::HideLayer(SceneTools::SceneLayer& layer) {
    CorvaneEngine::GUIWindow* window = layer.GetWindow();
    if (window == nullptr) return;
    // The layer is made transparent, disabled and invisible together, so that it is neither drawn
    // nor clicked. The fields are set before the two update calls, which work from them. A layer
    // without a window is left alone.
    window->SetAlpha(0.0f);
    window->enabled = false;
    window->visible = false;
    window->UpdateEnabled();
    window->UpdateVisible();
}

bool GameLogic::IsInventoryItem(const std::string& name) const {
    return hud->inventory && hud->inventory->FindItemNode(name) != nullptr;
}

SceneTools::SceneLayer* GameLogic::FindPlaceLayer(const std::string& path) const {
    // The first scene that knows the path wins, in the order of the players group. Inventory
    // close-ups are not searched, and null means that no scene of the place has the layer.
    for (SceneTools::ScenePlayer* scene : AllScenes()) {
        if (SceneTools::SceneLayer* layer = scene->GetLayer(path)) return layer;
    }
    return nullptr;
}

std::vector<SceneTools::ScenePlayer*> GameLogic::AllScenes() const {
    std::vector<SceneTools::ScenePlayer*> scenes;
    // Gives an empty list while there is no players group, so callers can loop over the result
    // without a check.
    if (players) {
        for (const auto& player : players->GetPlayers()) scenes.push_back(player.get());
    }
    return scenes;
}

void GameLogic::CompleteFoundGroupOnExit(const std::string& groupName) {
    GroupsDisplayList* panel = CurrentListPanel();
    Ostrel::GroupManager* list = CurrentHoList();
    if (panel == nullptr || list == nullptr) return;
    Ostrel::Group* group = nullptr;
    // The loop runs to its end, so if two groups share the name the later one is used.
    for (Ostrel::Group* candidate : list->GetGroups()) {
        if (candidate->GetName() == groupName) group = candidate;
    }
    GroupTitleBase* title = group != nullptr ? panel->FindEntryByGroup(group) : nullptr;
    if (title == nullptr) return;
    // The position is cut to a whole number here, 312.5 to "312", while UpdateGroupVariables
    // writes the same variable with six decimals, "312.500000". The variable is set before the
    // script is called, so that the script can read it.
    const int position = static_cast<int>(title->GetWindow()->GetAbsolutePosition().x);
    variables->SetVariable("_ho_item_position_" + groupName, std::to_string(position));
    if (HasScriptFunction(mainPlayer, "ON_ITEM_ANIMATION_COMPLETE")) {
        CallScriptsWithString(mainPlayer->GetScriptManager(), "ON_ITEM_ANIMATION_COMPLETE", groupName);
    }
}

bool GameLogic::HasScriptFunction(SceneTools::ScenePlayer* scene, const std::string& functionName) const {
    // Tests the scene, its script manager and the function in that order, so callers may pass a
    // null scene and get false.
    return scene != nullptr && scene->GetScriptManager() != nullptr &&
           scene->GetScriptManager()->IsFunctionExist(functionName);
}

Ostrel::GroupManager* GameLogic::CurrentHoList() const {
    // A place without lists, or an index past the last one, gives null and not a read outside the
    // vector.
    return currentHoList < hoLists.size() ? hoLists[currentHoList].get() : nullptr;
}

GroupsDisplayList* GameLogic::ListPanel(uint32_t index) const {
    if (!hud->ui) return nullptr;
    std::vector<std::unique_ptr<GroupsDisplayList>>& panels = hud->ui->GetListPanels();
    // The index is that of the list in hoLists; a number without a panel gives null, which callers
    // take as nothing to show or save.
    return index < panels.size() ? panels[index].get() : nullptr;
}

GroupsDisplayList* GameLogic::CurrentListPanel() const { return ListPanel(currentHoList); }

// ---------------------------------------------------------------- saving and destruction

// All or nothing: the profile folder's files written here wait in their temporaries and take
// their place with the profile file, or none of them does and the last save stays whole.
void GameLogic::SaveState() {
    // A place left before loading was complete has lists and scenes only in part, and saving them
    // would replace good data with unfinished data.
    if (!loaded) return;
    Ostrel::ProfileGameState& state = ActiveGameState();
    // The group is created before the first step, since the files written while it exists are the
    // ones held back until the profile file is ready.
    CorvaneEngine::SaveGroup placeFiles(profile->GetSavedFolder());
    saveStepFailed = false;
    SaveStep([&] { SaveLists(); });
    SaveStep([&] { profile->GetMainGameState().SaveHintSystemState(); });
    SaveStep([&] { profile->GetBonusGameState().SaveHintSystemState(); });
    SaveStep([&] { profile->SaveUIState(hud->ui->GetScene()); });
    SaveStep([&] {
        if (hud->diary) hud->diary->SaveState(*profile);
    });
    SaveStep([&] {
        if (hud->map && hud->map->GetScene() != nullptr) profile->SaveSceneState(hud->map->GetScene(), u"_map");
    });
    // The plates, score names and puzzle pieces are only copied into the profile in memory here.
    // They must get there before profile->Save below, which writes them.
    hud->bonusPlates->SaveTo(profile->GetScoreState());
    profile->GetScoreState().GetNames() = hud->scoreManager->GetNames();
    if (hud->pieces) hud->pieces->SaveState(profile->GetPuzzleCollection());
    SaveStep([&] { SaveCameraAnimationState(); });
    SaveStep([&] { SaveVideoState(); });
    SaveStep([&] { profile->SaveStorage(CorvaneEngine::ToWideString(placeName), *scriptStorage); });
    SaveSceneStates();
    SaveStep([&] {
        if (hoAlternative) state.SaveHoAlternativeState(*hoAlternative, placeName);
    });
    // The manager stores a running game only when it ends, after this save.
    if (miniGames) miniGames->StoreRunningState();
    // The bar goes back into the active game's record first; the two steps below then write the
    // inventories of both the main and the bonus game.
    hud->inventory->SaveItems(*inventoryState);
    SaveStep([&] { profile->GetMainGameState().SaveInventory(); });
    SaveStep([&] { profile->GetBonusGameState().SaveInventory(); });
    SaveDialogState();
    // The variables are written late because earlier steps, such as SaveVideoState, are handed the
    // same variables and may still change them.
    SaveStep([&] { profile->GetMainGameState().SaveVariables(); });
    SaveStep([&] { profile->GetBonusGameState().SaveVariables(); });
    // The failure has to be passed on before Save is called with the group, as this mark is how
    // Save learns that a step went wrong.
    if (saveStepFailed) placeFiles.MarkFailed();
    // saved stays false when Save returns false and also when it throws, because SaveStep absorbs
    // the error. Both cases end in the one log line below.
    bool saved = false;
    SaveStep([&] { saved = profile->Save(placeFiles); });
    if (!saved) {
        CorvaneEngine::LogError(u"Game logic: the game was not saved on leaving the place '" +
                                CorvaneEngine::ToWideString(placeName) + u"'; the last save is kept");
    }
}

void GameLogic::SaveStep(const std::function<void()>& step) {
    try {
        step();
    } catch (const CorvaneEngine::FatalError&) {
        // Handlers are tried from the top, so a fatal error is passed on here and does not reach
        // the handler that only logs and carries on.
        throw;
    } catch (const CorvaneEngine::Error& error) {
        // Leaving a place must not end the game; the save goes on to log every failed file.
        saveStepFailed = true;
        CorvaneEngine::LogError(u"Game logic: a file of the place '" + CorvaneEngine::ToWideString(placeName) +
                                u"' was not saved: " + error.GetMessage());
    }
}

void GameLogic::SaveLists() {
    if (sceneState == nullptr || hoLists.empty()) return;
    ProfileListStateStore listStore(*profile);
    for (uint32_t index = 0; index < hoLists.size(); ++index) {
        // The list and its panel are stored under the same index that LoadStageLists and
        // LoadListPanelContent read. SaveSceneInfo follows the loop because it writes the record
        // that the loop has filled.
        hoLists[index]->SaveState(*sceneState, index);
        if (GroupsDisplayList* panel = ListPanel(index)) panel->SaveState(listStore, index, sceneState->GetName());
    }
    ActiveGameState().SaveSceneInfo(*sceneState);
}

void GameLogic::SaveCameraAnimationState() {
    std::unique_ptr<SceneTools::SceneCameraAnimationState> state = cameraAnimation->CreateState();
    cameraAnimation->SaveState(*state);
    // The state is first taken from the animation and then written to the path that
    // ReadCameraAnimationState looks at on the next visit.
    Ostrel::WriteSideFile(CameraAnimationPath(), [&](CorvaneEngine::FileBinary& file) { state->Save(file); });
}

void GameLogic::SaveVideoState() {
    VideoManager* videos = hud->videoManager.get();
    if (videos == nullptr) return;
    VideoManagerState state;
    videos->SaveState(state, *variables);
    Ostrel::WriteSideFile(VideoStatePath(), [&](CorvaneEngine::FileBinary& file) { state.Save(file); });
}

void GameLogic::SaveSceneStates() {
    Ostrel::ProfileGameState& state = ActiveGameState();
    if (mainPlayer == nullptr) return;
    SaveStep([&] { profile->WriteKeptSceneStates(); });
    SaveStep([&] { profile->SaveSceneState(mainPlayer, CorvaneEngine::ToWideString(placeName)); });
    if (subscreens) {
        for (const auto& subscreen : subscreens->GetSubscreens()) {
            // Each scene is a step of its own, so one that fails is logged and the remaining
            // scenes are still tried.
            SaveStep([&] {
                profile->SaveSceneState(subscreen->GetScene(), CorvaneEngine::ToWideString(subscreen->GetName()));
            });
        }
        subscreens->GetState(state.GetSubscreenState(0));
    } else {
        // With no subscreen manager the names from an earlier save are emptied; otherwise
        // RestoreOpenSubscreens would open them again on the next visit.
        state.GetSubscreenState(0).current.clear();
        state.GetSubscreenState(0).parent.clear();
    }
    if (inventorySubscreens) {
        for (const auto& subscreen : inventorySubscreens->GetSubscreens()) {
            SaveStep([&] {
                profile->SaveSceneState(subscreen->GetScene(), CorvaneEngine::ToWideString(subscreen->GetName()));
            });
        }
        inventorySubscreens->SaveState(state.GetSubscreenState(1));
    }
}

void GameLogic::SaveDialogState() {
    Ostrel::ProfileDialogState& record = ActiveGameState().GetDialog();
    // Only a running dialog that is not modal is recorded. In every other case the record is reset
    // to its defaults, so that a dialog which has ended is not found there later.
    if (hud->dialog && hud->dialog->IsActive() && !hud->dialog->IsModal()) {
        record.active = true;
        record.modal = hud->dialog->IsModal();
        record.name = hud->dialog->GetName();
        record.phraseIndex = static_cast<uint32_t>(hud->dialog->GetPhraseIndex());
    } else {
        record = Ostrel::ProfileDialogState{};
    }
}

GameLogic::~GameLogic() {
    if (pieceFlight) FinishCollectionPieceFlight();
    // The play time goes into the record before the profile is written with it.
    StoreGameTime();
    // SaveState reads the scenes, the lists, the timer's stored result and the HUD, so it runs
    // while all of them are alive, and DestroyParts is the last call.
    SaveState();
    if (hasItemGroups) FinishFoundItemFlightsOnExit();
    DeleteFoundItemFlies();
    DestroyParts();
}

void GameLogic::StoreGameTime() {
    if (gameTimer == nullptr) return;
    // The last update takes in the time since the previous frame. The pointer is set to null after
    // the timer is destroyed, so a second call does nothing.
    gameTimer->Update();
    ActiveGameState().SetPlayTime(gameTimer->GetTime());
    CorvaneEngine::TimerManager::Instance()->DestroyTimer(gameTimer);
    gameTimer = nullptr;
}

void GameLogic::DestroyParts() {
    // The HUD is not owned by this object and lives on. Only what the place has put into it or
    // left running is taken back here: the arrow, popups, list panels, hint runes and penalty.
    if (hud->hintArrows && hud->hintArrows->GetCurrentArrow() != nullptr) {
        hud->hintArrows->GetCurrentArrow()->SetAlpha(0.0f);
    }
    rapidClicks.reset();
    if (hud->ui) hud->ui->GetPopups().HideAll();
    hoHints.reset();
    cameraAnimation.reset();
    if (camera != nullptr) CorvaneEngine::CameraManager::Instance()->DeleteCamera(camera);
    camera = nullptr;
    // The exit listeners run while the scenes, the script storage and the Lua engine still exist.
    // Without a main scene the enter listeners were not fired, so there is nothing to leave.
    if (mainPlayer != nullptr) listeners->FireExitForScene();
    scriptStorage->Clear();
    scriptStorage.reset();
    subscreens.reset();
    inventorySubscreens.reset();
    hoAlternative.reset();
    // The mini-games were built on the factory and the scene players, so they go before both.
    miniGames.reset();
    miniGamesFactory.reset();
    dropZones.clear();
    // The list panels refer to the lists and the event manager: they go first.
    if (hud->ui) hud->ui->GetListPanels().clear();
    // The players group holds a pointer to the event manager, and its main scene was created with
    // the effects factory, so both are destroyed after it. The two bare pointers to scenes are
    // cleared right behind.
    players.reset();
    effectsFactory.reset();
    eventManager.reset();
    mainPlayer = nullptr;
    activePlayer = nullptr;
    hoLists.clear();
    glints.reset();
    locationInfo.reset();
    vars.reset();
    if (hud->ui) hud->ui->DeleteHintRunes();
    scriptInitialiser.reset();
    luaEngine.reset();
    listeners.reset();
    playerCreator.reset();
    if (hud->ui && hud->ui->GetPenalty().IsActive()) hud->ui->GetPenalty().Start(false);
}

// ---------------------------------------------------------------- the frame

void GameLogic::Update() {
    if (!loaded) return;
    // Taken once, so that all steps of a frame agree. A step that calls SetPaused itself, such as
    // GoToPlace, shows in this flag only from the next frame on.
    paused = GetPaused() != kPlaying;
    UpdateListSelection();
    UpdateFinalAchievement();
    UpdateGameTimer();
    UpdateFadeSprite();
    UpdateDiaryOutsideClick();
    UpdateMainMenuRequests();
    UpdateDifficulty();
    UpdatePlaylist();
    UpdateMusicMute();
    UpdateDialogs();
    UpdateFullScreenVideo();
    UpdateMenuButton();
    UpdateRapidClicks();
    // The mini-game and the active scene are settled before the steps for hovering, input and the
    // cursor, which read both. UpdateHoveredLayer in turn sets the flag that SceneTakesClicks
    // needs.
    currentMiniGame = miniGames->GetCurrentMiniGame();
    UpdateActiveScene();
    UpdateHoveredLayer(activePlayer);
    UpdateSceneInput();
    UpdateNavigationText(activePlayer, paused);
    // The results of the last frame's click are reset even when no click is allowed now, so that
    // later steps do not act on an old one.
    clickResult = kNoSceneClick;
    itemUsedUp = false;
    if (SceneClickAllowed()) UpdateSceneClick(activePlayer);
    UpdateDropZoneHover(activePlayer);
    UpdateSubscreenClosing();
    UpdateBlur();
    UpdateSoundGroups();
    UpdateSceneMute();
    UpdateScenePlayers();
    UpdateListeners();
    UpdateAlternativeObjects();
    UpdateSceneAnimation();
    UpdateOpenSubscreenRequest();
    UpdateCloseSubscreenRequest();
    if (!paused) UpdateHintAndSkip();
    UpdateInventoryDrag();
    UpdateHoAlternative();
    UpdateHUD();
    if (hud->diary) hud->diary->Update(paused);
    if (hud->map) hud->map->Update(paused);
    // diaryOpen and mapOpen were brought up to date by UpdateHUD a few lines above. While paused,
    // UpdateHUD returns early and they keep their last values.
    miniGames->Update(paused, diaryOpen, mapOpen);
    UpdateInventoryItemOnMouse();
    UpdateCollectItemRequests();
    UpdateHoListClosing();
    UpdateComments();
    UpdateGlints();
    UpdateFoundItemFlies();
    UpdateCurrentHoList();
    UpdateCollectRequest();
    UpdateAchievements();
    UpdateSceneStartup();
    UpdateGoToPlaceRequest();
    UpdateAchievementsState();
    CopyConceptArtFiles();
    UpdateNameEntry();
    UpdateGroupVariables();
    UpdateHoAvailability();
}

void GameLogic::UpdateListSelection() {
    if (hasItemGroups) hud->ui->SelectGroup(currentHoList);
}

void GameLogic::UpdateFinalAchievement() {
    static constexpr const char* kFinal = "achievment_10";
    const std::vector<Ostrel::Achievement*>& all = achievements->GetAchievements();
    const size_t received = static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [](const Ostrel::Achievement* a) { return a->received; }));
    // With 10 achievements this counts progress while exactly 9 are received, and stops once the
    // tenth is there. The test for an empty list keeps size() - 1 from wrapping round to a huge
    // number.
    if (!all.empty() && received == all.size() - 1) achievements->IncrementProgress(kFinal, "");
    const Ostrel::Achievement* final = achievements->FindAchievement(kFinal);
    if (final != nullptr && final->received) variables->SetVariable("_all_achievements_received", "1");
}

// Brought up to date every frame: a timer left alone for more than 0.2 s counts the gap as
// a thirtieth of a second.
void GameLogic::UpdateGameTimer() {
    gameTimer->Update();
    // Pause and Resume are called only when the state changes. The update above comes first, so
    // the time up to this frame is still counted under the old state.
    if (gameTimer->paused == paused) return;
    if (paused) {
        gameTimer->Pause();
    } else {
        gameTimer->Resume();
    }
}

bool GameLogic::IsDiaryOpen() const { return hud->diary && hud->diary->IsOpened(); }
bool GameLogic::IsMapOpen() const { return hud->map && hud->map->IsOpened(); }

void GameLogic::UpdateFadeSprite() {
    if (hud->fadeSprite) hud->fadeSprite->SetAlpha(IsDiaryOpen() ? 0.7f : -0.7f);
}

void GameLogic::UpdateDiaryOutsideClick() {
    if (!IsDiaryOpen() || hud->diary->GetScene() == nullptr) return;
    // A hovered layer means that the pointer is on the diary itself. Closing needs the window
    // behind it to be hit, a mouse press in this very frame and an item list that is at rest.
    if (hud->diary->GetScene()->GetTopHoveredLayer() != nullptr) return;
    CorvaneEngine::GUIWindow* fadeWindow = hud->parentWindow;
    if (fadeWindow == nullptr || !fadeWindow->IsHit()) return;
    if (!MousePressed() || IsListBusy()) return;
    hud->diary->Close();
}

void GameLogic::UpdateDifficulty() {
    // Copied every frame, so a change of difficulty in the profile reaches the HUD and the script
    // variables without reloading the place.
    hud->difficulty = profile->GetDifficulty();
    DifficultyVariables::Apply(hud->difficulty, *variables);
}

void GameLogic::UpdatePlaylist() {
    // request is a reference into the stored variable: clearing it removes the request, and the
    // next frame does not repeat it. It is cleared without a music manager too.
    std::string& request = (*vars)[GameLogicVariableManager::kChangePlaylist];
    if (request.empty()) return;
    if (musicManager != nullptr) musicManager->SetRequestedPlaylist(request);
    request.clear();
}

void GameLogic::UpdateMusicMute() {
    if (musicManager == nullptr) return;
    // SetPaused is called every frame with the full condition, so the music comes back by itself
    // once the variable is empty, the pause is over and the diary is closed.
    musicManager->SetPaused(!(*vars)[GameLogicVariableManager::kMuteGameMusic].empty() || paused || IsDiaryOpen());
}

bool GameLogic::MousePressed() {
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    return controls != nullptr && controls->IsKeyPressed(CorvaneEngine::kPrimaryMouseButton);
}

bool GameLogic::IsDialogActive() const { return hud->dialog && hud->dialog->IsActive(); }
bool GameLogic::IsPenaltyActive() const { return hud->ui && hud->ui->GetPenalty().IsActive(); }
bool GameLogic::IsListBusy() const { return hud->ui && hud->ui->IsItemListBusy(); }
bool GameLogic::IsItemHeld() const { return hud->inventory && hud->inventory->IsItemPicked(); }
bool GameLogic::IsPointerOnBar() const { return hud->inventory && hud->inventory->IsPointerOverInventory(); }
// The lock is on for any text at all, "0" included; a script has to empty the variable to release
// the scene. The other switches tested with empty() work the same way.
bool GameLogic::IsLocked() const { return !(*vars)[GameLogicVariableManager::kLockScene].empty(); }
bool GameLogic::IsPopUpShown() const { return hud->inventory && hud->inventory->GetPopUp().IsOpen(); }

bool GameLogic::SceneTakesClicks() const {
    // A held item blocks the scene except over a layer marked "always_allow_clicks". That flag
    // comes from UpdateHoveredLayer, which must have run earlier in the frame.
    const bool itemAllowed = !IsItemHeld() || overAlwaysClickLayer;
    return !paused && !IsListBusy() && !IsPointerOnBar() && itemAllowed && !IsPopUpShown() &&
           !hud->inventory->arriving && !hud->inventory->itemInUse && !IsDialogActive() && !IsDiaryOpen() &&
           !IsMapOpen() && !IsLocked() && !hoAlternative && !IsPenaltyActive();
}

bool GameLogic::SceneClickAllowed() const {
    // Unlike SceneTakesClicks this needs a mouse press in this frame, and it does not look at a
    // held item or at itemInUse, so it can be true while the scene's own input is off.
    return !paused && !IsPopUpShown() && MousePressed() && !IsPointerOnBar() && !hud->inventory->arriving &&
           !IsLocked() && !IsPenaltyActive() && !IsListBusy() && !IsDialogActive() && !IsMapOpen() && !hoAlternative &&
           !IsDiaryOpen();
}

void GameLogic::UpdateSceneInput() {
    // Only the active scene is set here. UpdateActiveScene has already switched off the main scene
    // behind an open subscreen and the subscreen's parent.
    if (activePlayer != nullptr) activePlayer->GetLayerContainer()->input = SceneTakesClicks();
}

void GameLogic::UpdateHoveredLayer(SceneTools::ScenePlayer* scene) {
    // The flags are cleared before the early return, so that they do not stay on when the pointer
    // leaves a marked layer for empty space.
    overAlwaysClickLayer = false;
    overKeepItemLayer = false;
    overNoRapidClickLayer = false;
    SceneTools::SceneLayer* top = scene != nullptr ? scene->GetTopHoveredLayer() : nullptr;
    if (top == nullptr) return;
    overAlwaysClickLayer = Contains(alwaysClickLayers, top);
    overKeepItemLayer = Contains(keepItemLayers, top);
    overNoRapidClickLayer = Contains(noRapidClickLayers, top);
}

// The first branch that fits decides the cursor: pause, interface, diary, map, alternative game,
// mini-game, held item, then the scene. A new case has to be placed by its rank. navigationKey is
// filled only in the scene branch, so in all other cases the scene name is cleared at the end.
void GameLogic::UpdateNavigationText(SceneTools::ScenePlayer* scene, bool isPaused) {
    std::string name = "default";
    bool visible = true;
    std::string navigationKey;
    const bool hideCursor = !(*vars)[GameLogicVariableManager::kHideCursor].empty();
    GroupsDisplayList* panel = CurrentListPanel();
    const bool overPanel = (hud->ui && hud->ui->GetScene() != nullptr && hud->ui->GetScene()->GetTopHoveredLayer()) ||
                           (panel != nullptr && panel->IsSelectionHovered()) || IsPointerOnBar();
    if (isPaused) {  // NOLINT(bugprone-branch-clone): the branches ask different scenes for their cursor
        name = "default";
    } else if (overPanel) {
        // The inventory bar has its own cursor name and decides whether it is seen. The rest of
        // the interface uses the cursor of the UI scene, even when it is the list panel that is
        // hovered.
        if (IsPointerOnBar()) {
            name = hud->inventory->GetCursorName();
            visible = hud->inventory->IsCursorRequested();
        } else {
            name = hud->ui->GetScene()->GetLayerContainer()->GetCursor();
        }
    } else if (IsDiaryOpen() && hud->diary->GetScene() != nullptr) {
        name = hud->diary->GetScene()->GetLayerContainer()->GetCursor();
    } else if (IsMapOpen() && hud->map->GetScene() != nullptr) {
        name = hud->map->GetScene()->GetLayerContainer()->GetCursor();
    } else if (hoAlternative) {
        name = "default";
    } else if (currentMiniGame != nullptr && currentMiniGame->HasOwnCursor()) {
        // A mini-game that has its own cursor but gives no name gets "default", so SetCursor is
        // not called with an empty name from here.
        name = currentMiniGame->GetCursorName().empty() ? "default" : currentMiniGame->GetCursorName();
        visible = currentMiniGame->GetCursorFlag();
    } else if (IsItemHeld()) {
        visible = false;
    } else if (scene != nullptr && SceneTakesClicks()) {
        name = scene->GetLayerContainer()->GetCursor();
        visible = !hideCursor;
        SceneTools::SceneLayer* top = scene->GetTopHoveredLayer();
        const char* key = top != nullptr ? Attribute(top->GetElement(), "navigation_text") : nullptr;
        if (hud->sceneNameLabel != nullptr && key != nullptr) navigationKey = key;
    } else {
        visible = !hideCursor;
    }
    if (cursor != nullptr) {
        cursor->SetCursor(name);
        cursor->SetVisible(visible);
    }
    cursorName = name;
    UpdateCursorPosition();
    UpdateSceneNameLabel(navigationKey);
}

void GameLogic::UpdateCursorPosition() {
    const CorvaneEngine::Vector2 pointer = CorvaneEngine::GUIManager::Instance()->GetMousePosition();
    // The variables hold whole numbers in the GUI's coordinates; the fraction is cut off, so 412.9
    // becomes "412".
    variables->SetVariable("_cursor_x", std::to_string(static_cast<int>(pointer.x)));
    variables->SetVariable("_cursor_y", std::to_string(static_cast<int>(pointer.y)));
}

void GameLogic::UpdateSceneNameLabel(const std::string& navigationKey) {
    if (hud->sceneNameLabel == nullptr) return;
    // No key means that nothing with a title is hovered. Only "scene_name" is emptied; the label's
    // text and the stored width stay until the next title.
    if (navigationKey.empty()) {
        variables->SetVariable("scene_name", "");
        return;
    }
    // For the key "attic" the text is looked up under "gameplay/map/location_titles/attic".
    // Without a text tool the key itself is shown.
    hud->sceneNameLabel->SetText(textTool != nullptr
                                     ? textTool->GetText("gameplay/map/location_titles/" + navigationKey)
                                     : CorvaneEngine::ToWideString(navigationKey));
    variables->SetVariable("scene_name", navigationKey);
    // Measured after SetText, as the width is that of the characters laid out for the new title.
    variables->SetVariable("scene_name_long", SixDecimals(LaidOutWidth(*hud->sceneNameLabel)));
}

std::string GameLogic::SixDecimals(float value) {
    // The largest float has 39 digits before the point. With the sign, the point, six decimals and
    // the end mark that makes 48 characters, so the buffer holds any value.
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    return text;
}

void GameLogic::UpdateDropZoneHover(SceneTools::ScenePlayer* scene) {
    bool gears = false;
    // Drop zones count only in a place without item lists or once the lists are done, and only
    // while an item is held. An always-click layer under the pointer takes precedence over them.
    if ((!hasItemGroups || allListsDone) && IsItemHeld() && !overAlwaysClickLayer && scene != nullptr) {
        const CorvaneEngine::GUIWindow* held = hud->inventory->GetHeldItemWindow();
        const CorvaneEngine::Rect heldRect =
            held != nullptr ? Ostrel::DropZone::ScreenRect(*held) : CorvaneEngine::Rect{};
        // The zones are tried from the last one read back to the first, and the loop ends at the
        // first hit. A zone that accepts no items is passed over. gearsShown is written every
        // frame, so it goes off when the item leaves the zone.
        for (auto zone = dropZones.rbegin(); zone != dropZones.rend() && !gears; ++zone) {
            gears = !(*zone)->GetAcceptedItems().empty() && (*zone)->HitTest(heldRect, *scene);
        }
    }
    hud->inventory->gearsShown = gears;
}

void GameLogic::UpdateSubscreenClosing() {
    bool permission;
    const bool closeSubscreenFree = (*vars)[GameLogicVariableManager::kDisableCloseSubscreen].empty();
    // A mini-game must allow the closing itself, and the script switch must be empty as well.
    // Without one, the inventory close-ups and the place's subscreens each follow their own
    // switch.
    if (currentMiniGame != nullptr) {
        permission = currentMiniGame->IsAllowedToClose() && closeSubscreenFree;
    } else if (IsInventorySubscreenActive()) {
        permission = (*vars)[GameLogicVariableManager::kDisableCloseInventorySubscreen].empty();
    } else {
        permission = closeSubscreenFree;
    }
    const bool allowed = permission && !IsLocked() && !IsDiaryOpen() && !IsMapOpen();
    // The permission is set before the two managers are updated, so that they work with this
    // frame's value and not with the last one.
    subscreens->controlsAllowed = allowed;
    inventorySubscreens->controlsAllowed = allowed;
    subscreens->Update(paused);
    inventorySubscreens->Update(paused);
}

Ostrel::Subscreen* GameLogic::OpenSubscreen() const {
    Ostrel::Subscreen* current = subscreens ? subscreens->GetCurrentSubscreen() : nullptr;
    // A subscreen can still be the current one without being open, so both are checked, and
    // callers may take any result but null as open.
    return current != nullptr && current->IsOpened() ? current : nullptr;
}

Ostrel::Subscreen* GameLogic::OpenInventorySubscreen() const {
    Ostrel::Subscreen* current = inventorySubscreens ? inventorySubscreens->GetCurrentSubscreen() : nullptr;
    return current != nullptr && current->IsOpened() ? current : nullptr;
}

bool GameLogic::IsInventorySubscreenActive() const {
    // The place's subscreen comes first when both kinds are open, the same choice
    // UpdateActiveScene makes.
    return OpenSubscreen() == nullptr && OpenInventorySubscreen() != nullptr;
}

void GameLogic::UpdateBlur() {
    CorvaneEngine::GUIWindow* window = mainPlayer->GetSceneWindow();
    if (window == nullptr) return;
    // The main scene's window is hidden as long as the variable has any text and no subscreen or
    // inventory close-up is open. The value is worked out anew each frame, so the window returns
    // by itself.
    const bool blurred = !variables->GetVariable("_blur_active").empty() && OpenSubscreen() == nullptr &&
                         OpenInventorySubscreen() == nullptr;
    window->visible = !blurred;
    window->UpdateVisible();
}

// A group that would take a scene's sound groups past the bound on what scripts keep (they are
// saved with the scene) is refused for that scene with an error line.
void GameLogic::UpdateSoundGroups() {
    const auto apply = [&](GameLogicVariableManager::Slot slot, bool muted) {
        std::string& request = (*vars)[slot];
        if (request.empty()) return;
        // strtoul gives 0 for text without a number, so such a request acts on group 0.
        const auto group = static_cast<uint32_t>(std::strtoul(request.c_str(), nullptr, 10));
        for (SceneTools::ScenePlayer* scene : AllScenesWithInventory()) {
            SceneTools::SceneSoundManager& sounds = *scene->GetSoundManager();
            // The size is asked for as it would be after using the group, before anything is
            // changed. A refusal skips this scene only, and the loop goes on with the others.
            if (!GameTools::ScriptLimits::MayKeep(sounds.GetHeldBytes(), sounds.GetHeldBytesAfterUsing(group))) {
                CorvaneEngine::LogError(u"Sound group " + CorvaneEngine::UIntToWString(group) + u" of scene '" +
                                        CorvaneEngine::ToWideString(scene->GetName()) +
                                        u"' is not muted or unmuted: its sound groups would grow past their bound of " +
                                        CorvaneEngine::ToWideString(GameTools::ScriptLimits::DescribeKeptBound().text));
                continue;
            }
            sounds.SetGroupMuted(group, muted);
        }
        request.clear();
    };
    // Muting is applied first, so when one frame asks for both with the same group, the group ends
    // up unmuted.
    apply(GameLogicVariableManager::kMuteSoundGroups, true);
    apply(GameLogicVariableManager::kUnmuteSoundGroups, false);
}

std::vector<SceneTools::ScenePlayer*> GameLogic::AllScenesWithInventory() const {
    std::vector<SceneTools::ScenePlayer*> scenes = AllScenes();
    for (const auto& player : inventorySubscreens->GetGroup().GetPlayers()) scenes.push_back(player.get());
    return scenes;
}

void GameLogic::UpdateSceneMute() {
    const bool placeMuted = paused || IsDiaryOpen() || IsMapOpen();
    for (SceneTools::ScenePlayer* scene : AllScenes()) scene->GetSoundManager()->SetMuted(placeMuted);
    for (const auto& player : inventorySubscreens->GetGroup().GetPlayers()) {
        // The inventory close-ups are muted by the pause alone; an open diary or map silences only
        // the scenes of the place.
        player->GetSoundManager()->SetMuted(paused);
    }
}

void GameLogic::UpdateScenePlayers() {
    // An open diary stops the place's scenes, and UpdateListeners follows the same rule. An open
    // map mutes them but lets them run on.
    players->SetPaused(paused || IsDiaryOpen());
    inventorySubscreens->GetGroup().SetPaused(paused);
    players->Update();
    inventorySubscreens->GetGroup().Update();
}

void GameLogic::UpdateListeners() {
    if (!paused && !IsDiaryOpen()) listeners->Update();
}

void GameLogic::UpdateInventoryItemOnMouse() {
    std::string& onMouse = (*vars)[GameLogicVariableManager::kInventoryItemOnMouse];
    onMouse = IsItemHeld() ? HeldItemName() : std::string();
}

std::string GameLogic::HeldItemName() const {
    // No held slot, an empty slot and a record without a descriptor all give an empty name, which
    // UpdateInventoryItemOnMouse stores as it is.
    const Ostrel::InventorySlotBase* slot = hud->inventory->GetHeldSlot();
    const Ostrel::InventoryItemRecord* record = slot != nullptr ? slot->GetItem() : nullptr;
    return record != nullptr && record->descriptor ? record->descriptor->GetName() : std::string();
}

void GameLogic::UpdateCurrentHoList() {
    if (hasItemGroups && CurrentHoList() != nullptr) CurrentHoList()->Update(*mainPlayer);
}

void GameLogic::UpdateCollectRequest() {
    std::string& request = (*vars)[GameLogicVariableManager::kCollectHoItem];
    if (request.empty()) return;
    // The name is copied before the variable is cleared: request refers to the variable itself, so
    // passing it on after the clear would hand over an empty name.
    const std::string name = request;
    request.clear();
    CollectFoundItem(name);
}

// Emptied near the end of every frame, so a value set earlier is seen by the steps before this one
// and is gone in the next frame.
void GameLogic::UpdateSceneStartup() { (*vars)[GameLogicVariableManager::kSceneStartup].clear(); }

void GameLogic::UpdateGoToPlaceRequest() {
    std::string& request = (*vars)[GameLogicVariableManager::kGoToPlace];
    if (request.empty()) return;
    const std::string place = request;
    request.clear();
    GoToPlace(place);
}

void GameLogic::UpdateNameEntry() {
    std::string& request = (*vars)[GameLogicVariableManager::kEngineTrackImpNameWindow];
    // The variable stays set while the name is being typed. Any text other than "ok" leaves it for
    // the next frame; "ok" takes the name and clears it.
    if (request.empty() || activePlayer == nullptr) return;
    SceneTools::SceneLayer* layer = activePlayer->GetLayer(kNameEditBoxLayer);
    auto* editBox = layer != nullptr ? dynamic_cast<CorvaneEngine::GUIEditBox*>(layer->GetWindow()) : nullptr;
    if (editBox == nullptr) {
        CorvaneEngine::LogError(u"Can't find layer window_input_zurizir_name/controls/edit_box on current scene " +
                                CorvaneEngine::ToWideString(activeSceneName));
        return;
    }
    if (request != "ok") return;
    std::u16string name = editBox->GetEditText();
    // An empty box gives the default name from the texts. This comes before the length test, so
    // the default is measured as well.
    if (name.empty() && textTool != nullptr) name = textTool->GetText("gameplay/extras_puzzle/default_imp_name");
    if (name.size() > CorvaneEngine::FileBinary::kMaxShortStringLength) {
        CorvaneEngine::LogError(u"A companion name longer than " +
                                CorvaneEngine::UIntToWString(CorvaneEngine::FileBinary::kMaxShortStringLength) +
                                u" characters is not taken: the profile could not be saved with it");
    } else {
        // A name that is too long leaves the old one in the profile. The request is cleared in
        // both cases, so the message is logged once per "ok".
        profile->SetSecondName(name);
    }
    request.clear();
}

void GameLogic::UpdateGroupVariables() {
    Ostrel::GroupManager* list = CurrentHoList();
    if (!hasItemGroups || list == nullptr) return;
    GroupsDisplayList* panel = CurrentListPanel();
    for (Ostrel::Group* group : list->GetGroups()) {
        const std::string& name = group->GetName();
        UpdateGroupAvailability(*group);
        GroupTitleBase* title = panel != nullptr ? panel->FindEntryByGroup(group) : nullptr;
        if (title != nullptr && title->GetState() == 6) {
            variables->SetVariable("_ho_item_position_" + name,
                                   SixDecimals(title->GetWindow()->GetAbsolutePosition().x));
        }
        // The whole name is put in lower case: the place "Attic" and the group "Lamp" are finished
        // by "finish_attic_lamp". The variable is emptied before the group is completed, so one
        // request works once.
        const std::string finish = Lowered("finish_" + placeName + "_" + name);
        if (variables->GetVariable(finish).empty()) continue;
        variables->SetVariable(finish, "");
        if (title != nullptr) title->SetCompleted();
        if (Ostrel::Item* item = group->FindItem(name)) item->SetFound(true);
    }
}

void GameLogic::UpdateGroupAvailability(const Ostrel::Group& group) {
    const std::string name = Lowered("_ho_available-" + placeName + "-" + group.GetName());
    // The first visit only creates the variable with "0"; the next one writes the real value.
    // UpdateGroupVariables and UpdateHoAvailability both come here in one frame, so a new group
    // that is in the list has "1" by the end of that frame.
    if (variables->GetVariable(name).empty()) {
        variables->SetVariable(name, "0");
    } else {
        variables->SetVariable(name, group.IsHiddenFromList() ? "0" : "1");
    }
}

// ---------------------------------------------------------------- operations

void GameLogic::GoToPlace(const std::string& place) {
    // Subscreens are closed before the place is left, so the state saved later does not name one
    // of them as the current open one on account of this move.
    if (subscreens) subscreens->CloseCurrentSubscreen();
    if (Ostrel::Subscreen* open = OpenInventorySubscreen()) inventorySubscreens->Close(*open);
    const PlacePosition position = levelManager->FindPlace(place);
    profile->SetCurrentLevel(position.level, position.place);
    // kFinished ends the play of this place. gameOver tells the two endings apart: false here for
    // a move to another place, true in UpdateMainMenuRequests for the end of the game.
    SetPaused(kFinished);
    gameOver = false;
    const std::string& leaveSound = (*vars)[GameLogicVariableManager::kPlayLeaveSceneSound];
    if (!leaveSound.empty() && soundLibrary != nullptr) soundLibrary->PlaySound(leaveSound, false, 0.2f);
    (*vars)[GameLogicVariableManager::kHoAlternativeMinigameActive].clear();
}

void GameLogic::CallSceneFunction(const std::string& functionName) {
    // The main scene and the subscreens are asked first; of the inventory close-ups only the open
    // one gets the call. A scene without the function is passed over without an error.
    if (HasScriptFunction(mainPlayer, functionName)) mainPlayer->GetScriptManager()->CallFunction(functionName);
    if (subscreens) subscreens->CallScriptFunction(functionName);
    if (Ostrel::Subscreen* open = OpenInventorySubscreen()) {
        if (HasScriptFunction(open->GetScene(), functionName)) {
            open->GetScene()->GetScriptManager()->CallFunction(functionName);
        }
    }
}

std::string GameLogic::GetPlayerSceneName(SceneTools::ScenePlayer* player) const {
    if (subscreens) {
        for (const auto& subscreen : subscreens->GetSubscreens()) {
            if (subscreen->GetScene() == player) return subscreen->GetName();
        }
    }
    if (inventorySubscreens) {
        std::string name = inventorySubscreens->GetSceneName(player);
        if (!name.empty()) return name;
    }
    // The main scene ends up here, and so does a player that belongs to no subscreen, so an
    // unknown player is given the place's name.
    return placeName;
}

void GameLogic::ApplyCamera(const std::vector<SceneTools::ScenePlayer*>& scenes, CorvaneEngine::Camera* camera) {
    for (SceneTools::ScenePlayer* scene : scenes) scene->GetLayerContainer()->SetCamera(camera);
}

// ---------------------------------------------------------------- subscreens, alternatives, menu requests

void GameLogic::UpdateActiveScene() {
    Ostrel::Subscreen* open = OpenSubscreen();
    if (open == nullptr) open = OpenInventorySubscreen();
    activePlayer = open != nullptr ? open->GetScene() : mainPlayer;
    // The main scene takes input only with nothing open over it. A parent that stays open behind
    // the current subscreen is switched off as well; UpdateSceneInput then decides about the
    // active scene.
    mainPlayer->GetLayerContainer()->input = open == nullptr;
    if (open != nullptr && open->GetParent() != nullptr && open->GetParent()->GetScene() != nullptr) {
        open->GetParent()->GetScene()->GetLayerContainer()->input = false;
    }
    activeSceneName = open != nullptr ? open->GetName() : placeName;
    (*vars)[GameLogicVariableManager::kCurrentScene] = activeSceneName;
}

void GameLogic::UpdateCloseSubscreenRequest() {
    std::string& openRequest = (*vars)[GameLogicVariableManager::kOpenSubscreen];
    // A pending name goes before the variable's request, which is dropped in that case. Both are
    // cleared before the opening, so a request made while it runs is kept for the next frame.
    if (!pendingSubscreen.empty()) {
        const std::string name = pendingSubscreen;
        pendingSubscreen.clear();
        openRequest.clear();
        OpenNamedSubscreen(name);
    } else if (!openRequest.empty()) {
        const std::string name = openRequest;
        openRequest.clear();
        OpenNamedSubscreen(name);
    }
    // Closing is handled after opening, so when both are asked for in one frame the new subscreen
    // is opened first. An unknown name is a fatal error, as there is nothing to close.
    std::string& closeRequest = (*vars)[GameLogicVariableManager::kCloseSubscreen];
    if (closeRequest.empty()) return;
    Ostrel::Subscreen* subscreen = subscreens->FindSubscreen(closeRequest);
    if (subscreen == nullptr) {
        CorvaneEngine::RaiseFatalError(u"CloseSubscreen: Cannot find subscreen '" +
                                       CorvaneEngine::ToWideString(closeRequest) + u"'!");
    }
    closeRequest.clear();
    subscreens->CloseSubscreen(*subscreen);
}

void GameLogic::OpenNamedSubscreen(const std::string& name) {
    // rfind with position 0 matches only at the start of the name. The prefix is cut off because
    // OpenInventoryCloseUp puts it back: prefix plus "box" is passed on as "box". A prefixed name
    // that the inventory does not know goes to the place's subscreens.
    if (name.rfind(kInventorySubscreenPrefix, 0) == 0 && inventorySubscreens->FindSubscreen(name) != nullptr) {
        OpenInventoryCloseUp(name.substr(std::char_traits<char>::length(kInventorySubscreenPrefix)));
        return;
    }
    subscreens->OpenSubscreen(name);
}

// An interactive item clicked in the bar asks for its close-up.
void GameLogic::UpdateOpenSubscreenRequest() {
    // A name that stays for more than one frame does not open the close-up twice, as
    // OpenInventoryCloseUp returns when that one is already open.
    const std::string requested = hud->inventory->pendingUseName;
    if (!requested.empty()) OpenInventoryCloseUp(requested);
}

void GameLogic::OpenInventoryCloseUp(const std::string& itemName) {
    const std::string name = kInventorySubscreenPrefix + itemName;
    Ostrel::Subscreen* open = OpenInventorySubscreen();
    if (open != nullptr && open->GetName() == name) return;
    // There are two switches: one variable for all close-ups and one for each, made of
    // "_disable_open_" and the full name with its prefix. Text in either one stops the request
    // before anything is closed.
    if (!(*vars)[GameLogicVariableManager::kDisableOpenInventorySubscreen].empty()) return;
    if (!variables->GetVariable("_disable_open_" + name).empty()) return;
    subscreens->CloseCurrentSubscreen();
    if (open != nullptr) inventorySubscreens->Close(*open);
    // The centre of the item's slot is passed along with the name, so the close-up is opened with
    // the place in the bar it belongs to.
    const CorvaneEngine::Vector2 centre = hud->inventory->GetItemSlotCenter(itemName);
    if (inventorySubscreens->FindSubscreen(name) == nullptr) {
        CorvaneEngine::RaiseFatalError(u"Cannot open subscreen '" + CorvaneEngine::ToWideString(name) +
                                       u"'. Subscreen does not exist in levels.xml!");
    }
    inventorySubscreens->RequestOpen(name, centre.x, centre.y);
}

void GameLogic::UpdateGlints() {
    if (!glints) return;
    std::string& show = (*vars)[GameLogicVariableManager::kShowGlint];
    if (!show.empty()) {
        glints->SetGlintVisible(show, true);
        show.clear();
    }
    // Hiding comes second, so a glint named in both variables in one frame ends up hidden.
    std::string& hide = (*vars)[GameLogicVariableManager::kHideGlint];
    if (!hide.empty()) {
        glints->SetGlintVisible(hide, false);
        hide.clear();
    }
    // Asked anew every frame: glints need the difficulty setting, an empty hide variable and no
    // alternative game on the screen.
    glints->SetGlintsAllowed(hud->difficulty.sceneSparklesOn &&
                             (*vars)[GameLogicVariableManager::kHideGlints].empty() && !hoAlternative);
    glints->Update();
}

void GameLogic::UpdateHoAvailability() {
    Ostrel::GroupManager* list = CurrentHoList();
    if (!hasItemGroups || list == nullptr) return;
    for (Ostrel::Group* group : list->GetGroups()) UpdateGroupAvailability(*group);
}

void GameLogic::UpdateHoAlternative() {
    GroupsDisplayList* panel = CurrentListPanel();
    if (hoAlternative) hoAlternative->Update(paused || IsDiaryOpen() || IsMapOpen());
    if (panel == nullptr) return;
    std::string& active = (*vars)[GameLogicVariableManager::kHoAlternativeMinigameActive];
    // CreateListPanels makes one panel for each list, so a panel at the current index means that
    // the list exists too.
    Ostrel::GroupManager* list = CurrentHoList();
    // Groups found by other means end the game at once; the game that found the last one
    // plays its final phase first.
    if (list->GetFirstUnfinishedGroup() == nullptr && !(hoAlternative && hoAlternativeFinal)) {
        hoAlternative.reset();
        active.clear();
        return;
    }
    if (hoAlternative) {
        if (hoAlternative->IsPanelFull()) FillHoAlternativePanel(panel);
        // A finished game is stored before it is destroyed, and the variable is emptied so that
        // the start below does not begin it again in the next frame.
        if (!paused && hoAlternative->IsFinished()) {
            ActiveGameState().SaveHoAlternativeState(*hoAlternative, placeName);
            hoAlternative.reset();
            active.clear();
        }
        return;
    }
    if (!active.empty() && !paused) StartHoAlternative(panel);
}

void GameLogic::FillHoAlternativePanel(GroupsDisplayList* panel) {
    Ostrel::GroupManager* list = CurrentHoList();
    // In single-group mode a full panel finds one item of the first unfinished group; in the other
    // modes it finds all open items of a random unfinished group. StartHoAlternative counts its
    // panels by the same rule.
    const bool singleGroup = list->GetListMode() == Ostrel::GroupManager::kSingleGroup;
    Ostrel::Group* group = singleGroup ? list->GetFirstUnfinishedGroup() : panel->PickRandomUnfinishedGroup();
    if (group == nullptr) return;
    for (const auto& item : group->GetItems()) {
        if (item->IsFound()) continue;
        FinishHiddenObjectCollect(group->GetName(), item->GetName());
        item->SetFound(true);
        if (singleGroup) break;
    }
    GroupTitleBase* title = panel->FindEntryByGroup(group);
    // A group without a title in the panel sends the pieces to a default Vector2, and the crossing
    // out is left out.
    const CorvaneEngine::Vector2 target = title != nullptr ? title->GetCenter() : CorvaneEngine::Vector2{};
    hoAlternative->SendPanelTo(target.x, target.y);
    if (title != nullptr) title->StartCrossOut();
    // Asked after the items are marked as found, so the panel that completes the last group starts
    // the final phase at once. The flag keeps UpdateHoAlternative from ending the game before that
    // phase has played.
    if (list->GetFirstUnfinishedGroup() == nullptr) {
        hoAlternative->StartFinal();
        hoAlternativeFinal = true;
    }
}

void GameLogic::StartHoAlternative(GroupsDisplayList* /*panel*/) {
    hoAlternativeFinal = false;
    hoAlternative = std::make_unique<HoCardPairs::Gameplay>(gameData, soundLibrary, textTool, variables,
                                                            hud->baseWindow, placeRecord->element);
    // A saved board is loaded unless a reset was asked for with "1". The reset is used up here, so
    // the next start loads the saved state again.
    if (variables->GetVariable("_is_puzzle_can_be_reset") != "1") {
        ActiveGameState().LoadHoAlternativeState(*hoAlternative, placeName);
    } else {
        variables->SetVariable("_is_puzzle_can_be_reset", "");
    }
    Ostrel::GroupManager* list = CurrentHoList();
    int count = 0;
    // The count is how many full panels are needed. With groups of 3 and 2 open items it is 3 in
    // single-group mode, one for each item of the first group, and 2 otherwise, one for each
    // group. The caller has made sure that an unfinished group exists.
    if (list->GetListMode() == Ostrel::GroupManager::kSingleGroup) {
        for (const auto& item : list->GetFirstUnfinishedGroup()->GetItems()) count += item->IsFound() ? 0 : 1;
    } else {
        for (Ostrel::Group* group : list->GetGroups()) {
            const bool unfinished = std::any_of(group->GetItems().begin(), group->GetItems().end(),
                                                [](const auto& item) { return !item->IsFound(); });
            count += unfinished ? 1 : 0;
        }
    }
    hoAlternative->SetPanelCount(count);
}

void GameLogic::UpdateAlternativeObjects() {
    if (!locationInfo || hintSystem == nullptr) return;
    Ostrel::QuestGraph& quests = hintSystem->GetAlternativeQuestGraph();
    quests.UpdateQuestStates();
    Ostrel::LocationNode* location = hintSystem->GetAlternativeNavigationGraph().FindLocation(activeSceneName);
    if (location == nullptr) return;
    const auto unsolvedIn = [&](const std::string& scene) {
        const auto found = quests.GetQuestsByScene().find(scene);
        // A scene without quests has no entry and counts as solved. In the others only alternative
        // quests that are not done matter.
        if (found == quests.GetQuestsByScene().end()) return false;
        return std::any_of(found->second.begin(), found->second.end(),
                           [](const Ostrel::QuestItem* quest) { return !quest->IsDone() && quest->IsAlternative(); });
    };
    bool unsolved = unsolvedIn(location->GetName());
    for (const auto& subscreen : locationInfo->GetSubscreens()) unsolved = unsolved || unsolvedIn(subscreen->GetName());
    // The variable is "1" when neither the active location nor any subscreen of the place has an
    // open alternative quest. With one still open it is emptied, so it can go back from "1".
    variables->SetVariable("_is_solved_alternative_objects_" + location->GetName(), unsolved ? "" : "1");
}

void GameLogic::UpdateMainMenuRequests() {
    std::string& over = (*vars)[GameLogicVariableManager::kGameIsOver];
    if (over == "1") {
        SetPaused(kFinished);
        gameOver = true;
        const bool bonus = profile->GetGameplayType() == Ostrel::ProfileHOG::kBonusChapter;
        finishedGameplay = bonus ? "ce" : "se";
        // The value is changed from "1" so that this block runs once and not in every frame, while
        // the variable still holds text.
        over = "check";
        if (gameUI != nullptr && gameUI->GetVariables() != nullptr) {
            gameUI->GetVariables()->SetVariable("main_menu_init_on_startup", "1");
            gameUI->GetVariables()->SetVariable("_activate_main_menu", "1");
        }
        ActiveGameState().SetMainMenuFlag(true);
        profile->SetGameCompleted(true);
    }
    if (variables->GetVariable("open_web_site") == "1") {
        // Emptied before the exit is requested, as frames may still run until the program ends and
        // would ask again.
        variables->SetVariable("open_web_site", "");
        CorvaneEngine::Engine::RequestExit();
    }
}

// ---------------------------------------------------------------- interface step

void GameLogic::UpdateHUD() {
    if (paused) return;
    UI& ui = *hud->ui;
    ui.SetButtonsActive(HintButtonsActive());
    int face = kHintFace;
    bool listShown = false;
    if (hasItemGroups) {
        listShown = true;
    } else if (currentMiniGame != nullptr && currentMiniGame->IsSkipOffered()) {
        // A game that has completed offers no skip: the button is a hint button again.
        face = kSkipFace;
        listShown = true;
    }
    // Only one of diary and map stays open. A diary opened here makes UpdateMapRequests close the
    // map in the same frame; a map opened there closes the diary when this check runs in the next
    // frame.
    UpdateDiaryRequests();
    UpdateCollectionPieces();
    ShowScorePopup();
    UpdateScoreChanges();
    UpdateMapRequests();
    if (hud->pieces) hud->pieces->Update();
    // The description goes with the skip button: it is shown only while the current mini-game
    // offers a skip, though its text is set for any mini-game.
    ui.GetDescription().SetShown(face == kSkipFace);
    if (currentMiniGame != nullptr && ui.GetDescription().GetText() != nullptr) {
        ui.GetDescription().GetText()->SetText(currentMiniGame->GetDescription());
    }
    ui.SetHintButtonMode(face);
    ui.SetItemListShown(listShown);
    // The panel is hidden by any one of three things: the hide variable, a running dialog or the
    // black stripes.
    ui.SetPanelShown((*vars)[GameLogicVariableManager::kHideUi].empty() && !IsDialogActive() &&
                     (*vars)[GameLogicVariableManager::kShowBlackStripes].empty());
    ui.Update(paused, diaryOpen, mapOpen);
    if (hud->hintArrows) hud->hintArrows->UpdateArrow();
}

void GameLogic::UpdateDiaryRequests() {
    UI& ui = *hud->ui;
    const bool blackStripes = !(*vars)[GameLogicVariableManager::kShowBlackStripes].empty();
    ui.SetDiaryBookSelection(!IsDialogActive() && !blackStripes && !IsPopUpShown() && !IsItemHeld() &&
                             (*vars)[GameLogicVariableManager::kDisableDiary].empty() && !paused);
    if (!hud->diary) return;
    if (!hud->diary->IsOpened()) {
        if (ui.TakeOpenDiaryRequest()) hud->diary->Open();
    } else if ((hud->diary->IsCloseRequested() && !ui.IsItemListBusy()) || ui.TakeOpenDiaryRequest() || IsMapOpen()) {
        hud->diary->Close();
    }
    diaryOpen = hud->diary->IsOpened();
}

void GameLogic::UpdateMapRequests() {
    if (!hud->map) return;
    Ostrel::MapHUD& map = *hud->map;
    const bool clickOnMap = !hud->ui->GetClickOnMap().empty();
    if (map.IsOpened()) {
        // A click on the map button works as a switch. The scene lock stops the map from being
        // opened but not from being closed.
        if (map.IsCloseRequested() || clickOnMap || IsDiaryOpen()) map.Close();
    } else if (clickOnMap && !IsLocked()) {
        map.Open();
    }
    TakeMapDestination();
    mapOpen = map.IsOpened();
}

void GameLogic::TakeMapDestination() {
    Ostrel::MapHUD& map = *hud->map;
    if (map.GetScene() == nullptr) return;
    const std::string& request = map.GetGoToPlace();
    if (request.empty()) return;
    // Places are numbered from 1: "3" picks places[2]. Text without a number reads as 0, so it is
    // refused like a negative number or one past the list, and the request is emptied.
    const long index = std::strtol(request.c_str(), nullptr, 10);
    const std::vector<std::string>& places = map.GetLocations();
    if (index < 1 || static_cast<size_t>(index) > places.size()) {
        map.GetScene()->GetVariables()->SetVariable("_map_go_to_place", "");
        return;
    }
    const std::string place = places[static_cast<size_t>(index) - 1];
    if (place.empty()) return;
    subscreens->CloseCurrentSubscreen();
    if (Ostrel::Subscreen* open = OpenInventorySubscreen()) inventorySubscreens->Close(*open);
    GoToPlace(place);
    // The request is cleared once the move has been made, so the same choice is not taken again in
    // the next frame.
    map.GetScene()->GetVariables()->SetVariable("_map_go_to_place", "");
    map.Close();
}

}  // namespace TheGame
