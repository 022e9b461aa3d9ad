/*
 * Builds, restores and tears down the parts drawn over a level. The constructor makes the windows,
 * the fade sprite and the objects that need no saved state, and picks the variable set that the
 * later parts share. Load then creates the inventory, diary, map, panel and dialog, and fills them
 * from the profile. Both run in a fixed order, because later steps use pointers set by earlier
 * ones, and the destructor releases the parts before the windows they were given.
 */
#include "game/play/hud/HUDManager.h"

#include "engine/core/Color.h"
#include "engine/graphics/Camera.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/BonusPlateList.h"
#include "game/play/hud/CommentBox.h"
#include "game/play/hud/CompassHintSystem.h"
#include "game/play/hud/Dialog.h"
#include "game/play/hud/DiaryHUD.h"
#include "game/play/hud/HintArrowsManager.h"
#include "game/play/hud/MapHUD.h"
#include "game/play/hud/ScoreManager.h"
#include "game/play/hud/UI.h"
#include "game/play/inventory/Inventory.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GameData.h"
#include "game/shell/Profile.h"
#include "game/shell/PuzzlePieceCollector.h"
#include "game/shell/ScoreState.h"
#include "game/shell/VideoManager.h"
#include "quest/CommentManager.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace TheGame {

namespace {

using CorvaneEngine::GUIWindow;

GUIWindow* CreateLayerWindow(GUIWindow* parent, int32_t layer) {
    GUIWindow* window = CorvaneEngine::GUIManager::Instance()->CreateWindow(parent);
    window->SetLayer(layer);
    return window;
}

// Deletes the window only if the GUI manager still had it listed, and clears the caller's pointer
// in either case, so a second call does nothing.
void DeleteWindow(GUIWindow*& window) {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (gui != nullptr && window != nullptr && gui->GetWindows().Remove(window)) delete window;
    window = nullptr;
}

}  // namespace

HUDManager::HUDManager(GUIGameUI* gameInterface, GameTools::SoundLibrary* sounds, GUIGameCursor* cursor,
                       GameTools::DataKeeper* resources, GUITools::GUITextTool* texts, GUIWindow* parent,
                       Profile* profile)
    : gameInterface(gameInterface),
      sounds(sounds),
      cursor(cursor),
      resources(resources),
      texts(texts),
      parentWindow(parent),
      profile(profile),
      difficulty(profile->GetDifficulty()) {
    // The order matters: the video manager needs videoWindow, and the piece set needs the
    // variables pointer that SetBuildVariables fills in. Names in this body mean the parameters,
    // which hold the same values as the members.
    CreateWindows();
    CreateFadeSprite();
    SetBuildVariables();
    scoreManager = std::make_unique<ScoreManager>();
    bonusPlates = std::make_unique<BonusPlateList>();
    hintSystem = profile->GetActiveGameState().GetHintSystem();
    if (cursor != nullptr && cursor->GetLabel() != nullptr) cursor->GetLabel()->SetParent(parentWindow);
    CreatePieceSet();
    CreateVideoManager();
}

// Parts go before windows because several of them were built on one; the diary, for example,
// removes its own window from under diaryWindow. The dialog outlives the panel whose layers it
// points to, which works because its destructor does not touch them.
HUDManager::~HUDManager() {
    ui.reset();
    diary.reset();
    map.reset();
    hintArrows.reset();
    bonusPlates.reset();
    scoreManager.reset();
    pieces.reset();
    videoManager.reset();
    inventory.reset();
    comments.reset();
    dialog.reset();
    compass.reset();
    DeleteWindow(diaryWindow);
    DeleteWindow(hintWindow);
    DeleteWindow(videoWindow);
    DeleteWindow(upperWindow);
    DeleteWindow(mapWindow);
    DeleteWindow(baseWindow);
    // Must be released here: fadeMaterial_ is declared last and so is destroyed before the other
    // members, while the sprite was given its address.
    fadeSprite.reset();
}

void HUDManager::CreateWindows() {
    diaryWindow = CreateLayerWindow(parentWindow, kDiaryWindowLayer);
    hintWindow = CreateLayerWindow(parentWindow, kHintWindowLayer);
    videoWindow = CreateLayerWindow(parentWindow, kVideoWindowLayer);
    upperWindow = CreateLayerWindow(parentWindow, kUpperWindowLayer);
    mapWindow = CreateLayerWindow(parentWindow, kMapWindowLayer);
    baseWindow = CreateLayerWindow(parentWindow, kBaseWindowLayer);
}

void HUDManager::CreatePieceSet() {
    pieces = std::make_unique<PuzzlePieceCollector>();
    // Dereferences variables, so SetBuildVariables must have run.
    pieces->BindVariables(*variables);
}

void HUDManager::CreateVideoManager() { videoManager = std::make_unique<VideoManager>(sounds, videoWindow); }

// Covers the whole camera view in black at alpha 0, so it hides nothing until its alpha is raised.
void HUDManager::CreateFadeSprite() {
    const CorvaneEngine::Camera& camera = *CorvaneEngine::GUIManager::Instance()->GetCamera();
    fadeSprite = std::make_unique<GameTools::Sprite2D>(&fadeMaterial_, CorvaneEngine::Vector2{0.0f, 0.0f},
                                                       CorvaneEngine::Vector2{camera.viewWidth, camera.viewHeight},
                                                       CorvaneEngine::Vector2{1.0f, 1.0f});
    fadeSprite->SetParent(parentWindow);
    fadeSprite->GetControl()->SetLayer(0);
    fadeSprite->SetColor(CorvaneEngine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    fadeSprite->GetControl()->visible = true;
    fadeSprite->GetControl()->UpdateVisible();
}

void HUDManager::SetBuildVariables() {
    // This pointer is handed to the panel, diary, map, inventory and dialog, so they all read and
    // write one set.
    variables = &profile->GetGameplayState();
    profile->GetMainGameState().LoadVariables();
    profile->GetBonusGameState().LoadVariables();
    const bool bonus = profile->GetGameplayType() == Profile::kBonusChapter;
    // Written after the loads, so that values from a save do not replace them. A bonus chapter run
    // gets "ce", any other type "se".
    variables->SetVariable("_gameplay_type", bonus ? "ce" : "se");
    variables->SetVariable("_is_collectors_edition", "1");
    variables->SetVariable("_full_build", "1");
    variables->SetVariable("_survey_build", "");
}

void HUDManager::Load() {
    CreateInventory();
    CreateDiary();
    CreateMap();
    // Also creates the panel itself, so it has to precede each use of ui below and CreateDialog,
    // which looks up its layers in the panel's scene.
    FindSceneNameLabel();
    ui->SetSkipChargeTime(difficulty.skipTime);
    profile->LoadUIState(ui->GetScene());
    // Points into the profile rather than holding a copy, so the profile must outlive this object.
    savedInventory = &profile->GetGameplayInventoryState();
    inventory->LoadItems(*savedInventory);
    inventory->autoOpen = false;
    comments = std::make_unique<Ostrel::CommentManager>(texts);
    CreateDialog();
    hintArrows = std::make_unique<HintArrowsManager>(hintWindow, resources);
    compass = std::make_unique<CompassHintSystem>(resources, hintWindow);
    RestoreScores();
}

void HUDManager::CreateInventory() {
    // If the resources are not a GameData, the inventory is built with a null description.
    const auto* gameData = dynamic_cast<const GameData*>(resources);
    GameTools::XMLNode<char>* description = gameData != nullptr ? gameData->GetInventoryDescription() : nullptr;
    inventory = std::make_unique<Inventory>(resources, nullptr, variables, sounds, texts, parentWindow, description);
}

void HUDManager::CreateDiary() {
    diary = std::make_unique<Ostrel::DiaryHUD>();
    diary->Init({"diary", "data\\diary\\scene.xml", "sounds/ui/book_open", "sounds/ui/book_close"}, diaryWindow, texts,
                resources, sounds, variables);
    // Needs Init first, for the scene to load into, and the variables loaded by the constructor,
    // for the open flag.
    diary->LoadState(*profile);
}

void HUDManager::CreateMap() {
    map = std::make_unique<Ostrel::MapHUD>();
    // The map gets the address of the difficulty member, not a copy, so it must not outlive this
    // object; hintSystem was set in the constructor.
    map->Init(sounds, resources, profile, texts, hintSystem, &difficulty, variables, mapWindow);
    profile->LoadSceneState(map->GetScene(), u"_map");
    // Comes after the saved scene state is loaded, so availability is worked out on top of it.
    map->UpdateAvailability();
}

void HUDManager::FindSceneNameLabel() {
    ui = std::make_unique<UI>(texts, parentWindow, resources, sounds, variables);
    const SceneTools::SceneLayer* layer = ui->GetScene()->GetLayer(kSceneNameLabel);
    // The label is optional: a missing layer or a window of another type leaves it null, so users
    // must check it.
    sceneNameLabel = layer != nullptr ? dynamic_cast<CorvaneEngine::GUITextLabel*>(layer->GetWindow()) : nullptr;
}

void HUDManager::CreateDialog() {
    dialog = std::make_unique<Dialog>(texts, variables, resources, ui->GetScene());
    // Does nothing unless the record is marked active; a record whose list has no phrases is reset
    // in the profile's own state.
    dialog->StartFromRecord(profile->GetGameplayLevelState());
}

// Fills objects made in the constructor, so it can run last in Load. The pieces come from their
// own collection, not from the score record.
void HUDManager::RestoreScores() {
    const ScoreState& scores = profile->GetScoreState();
    bonusPlates->LoadFrom(scores);
    scoreManager->RestoreNames(scores);
    pieces->RestoreState(profile->GetPuzzleCollection());
}

}  // namespace TheGame
