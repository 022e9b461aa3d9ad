/*
 * Runs one mini game at a time, chosen by which scene layer can take input. LoadConfig registers
 * the entries; Update then looks after the current game and, when there is none, starts the first
 * registered entry whose layer is open. A game gets its saved state at its start and hands it back
 * at its end through the profile, if there is one. Requests and results travel through string
 * variables in the place's store, two of which stay bound by reference, so the store must outlive
 * the manager.
 */
#include "quest/minigames/MiniGamesManager.h"

#include "engine/gui/GUIWindow.h"
#include "quest/QuestLog.h"
#include "quest/minigames/MiniGameBase.h"
#include "quest/minigames/MiniGamesFactoryBase.h"
#include "quest/saves/ProfileGameState.h"
#include "quest/saves/ProfileHOG.h"
#include "scene/SceneLayer.h"
#include "scene/SceneVariableManager.h"

namespace Ostrel {

namespace {

constexpr const char* kCompletedPrefix = "_complete_mini_game-";
constexpr const char* kUnderMinuteVariable = "_complete_mini_game_under_minute";

// A missing layer or window counts as closed, so Update does not start an entry without a carrying
// layer. A window that is enabled and visible but faded down to the threshold counts as closed
// too.
bool TakesInput(const SceneTools::SceneLayer* layer) {
    const CorvaneEngine::GUIWindow* window = layer != nullptr ? layer->GetInputWindow() : nullptr;
    return window != nullptr && window->IsEffectivelyEnabled() && window->IsEffectivelyVisible() &&
           window->GetEffectiveAlpha() > CorvaneEngine::GUIWindow::kAlphaThreshold;
}

CorvaneEngine::GUIWindow* WindowOf(const SceneTools::SceneLayer* layer) {
    return layer != nullptr ? layer->GetWindow() : nullptr;
}

}  // namespace

MiniGamesManager::MiniGamesManager(Node& place, MiniGamesFactoryBase& factory, GameTools::DataKeeper* levelData,
                                   GameTools::DataKeeper* gameData, SceneTools::SceneVariableManager& variables,
                                   SceneTools::ScenePlayersGroup& scenes, GameTools::SoundLibrary* sounds,
                                   GUITools::GUITextTool* texts, ProfileHOG* profile)
    : miniGames_(place.FindChild("mini_games")),
      profile_(profile),
      factory_(factory),
      levelData_(levelData),
      gameData_(gameData),
      texts_(texts),
      sounds_(sounds),
      variables_(variables),
      scenes_(scenes),
      skipped_(variables.GetOrCreateVariable("_mini_game_skipped")),
      reset_(variables.GetOrCreateVariable("_reset_mini_game")) {}

// The listener and the profile are still used here, so they must be alive if a game is running.
MiniGamesManager::~MiniGamesManager() {
    if (current_ != nullptr) EndMiniGame();
}

void MiniGamesManager::LoadConfig(SceneTools::SceneLayer* clickAreaLayer, SceneTools::ScenePlayer* scene,
                                  const std::string& name, SceneTools::SceneLayer* carryingLayer) {
    if (miniGames_ == nullptr)
        RaiseQuestFatalError("The level node does not contain mini games sub node in levels.xml!");
    Node* element = miniGames_->FindChild(name);
    if (element == nullptr) RaiseQuestFatalError("Can't find mini game '" + name + "' config in levels.xml!");
    const char* type = element->GetAttribute("type");
    configs_.push_back(MiniGameConfig{name, type != nullptr ? type : "", carryingLayer,
                                      clickAreaLayer != nullptr ? clickAreaLayer : carryingLayer, scene, element});
}

const MiniGameConfig* MiniGamesManager::GetCurrentConfig() const {
    // The pointer leads into configs_, so a later LoadConfig may move the entries and leave it
    // dangling; fetch it anew instead of keeping it.
    return currentConfig_ != kNoConfig ? &configs_[currentConfig_] : nullptr;
}

const MiniGameConfig* MiniGamesManager::FindConfig(const std::string& name) const {
    for (const MiniGameConfig& config : configs_) {
        if (config.name == name) return &config;
    }
    return nullptr;
}

std::unique_ptr<MiniGameBase> MiniGamesManager::CreateMiniGame(const MiniGameConfig& config) {
    MiniGameContext context;
    context.levelData = levelData_;
    context.gameData = gameData_;
    context.texts = texts_;
    context.sounds = sounds_;
    context.scenes = &scenes_;
    context.scene = config.scene;
    context.variables = &variables_;
    context.hintSystem = ActiveHintSystem();
    context.element = config.element;
    context.clickAreaWindow = WindowOf(config.clickAreaLayer);
    context.carryingWindow = WindowOf(config.carryingLayer);
    std::unique_ptr<MiniGameBase> game = factory_.Create(config.type, context);
    // A type the factory gives no game for stops here, when the game is made, not when its entry
    // is registered.
    if (game == nullptr) RaiseQuestFatalError("Cannot start minigame '" + config.name + "'!");
    return game;
}

void MiniGamesManager::StartMiniGame(const std::string& name) {
    const MiniGameConfig* config = FindConfig(name);
    if (config == nullptr) RaiseQuestFatalError("Cannot start minigame '" + name + "'!");
    LogQuestMessage("Opening mini game '" + name + "'...");
    currentConfig_ = static_cast<size_t>(config - configs_.data());
    current_ = CreateMiniGame(*config);
    // The state goes in before the listener hears of the game, so the listener sees the restored
    // progress.
    LoadSavedState(*current_);
    if (listener_ != nullptr) listener_->OnMiniGameStarted(*current_);
    completionReported_ = false;
}

void MiniGamesManager::Update(bool paused, bool diaryOpen, bool mapOpen) {
    if (current_ != nullptr) {
        // The reset comes first, so this frame's update already runs on the reset game.
        ApplyResetRequest();
        current_->Update(paused || diaryOpen || mapOpen);
        // Published before the layer check, because EndMiniGame destroys the game and a completion
        // in its last frame would be lost.
        ReportCompletion();
        if (!TakesInput(configs_[currentConfig_].carryingLayer)) EndMiniGame();
    }
    // Also runs in the frame in which a game has ended, so another open layer can take over at
    // once. Entries are tried in registration order and the loop stops as soon as one has started.
    for (size_t index = 0; index < configs_.size() && current_ == nullptr; ++index) {
        if (TakesInput(configs_[index].carryingLayer)) StartMiniGame(configs_[index].name);
    }
    // Cleared last, so a value written before this update can be read throughout it.
    skipped_.clear();
}

void MiniGamesManager::ApplyResetRequest() {
    if (reset_.empty()) return;
    if (current_->IsSoftReset()) {
        current_->SoftReset();
    } else {
        // The old game is destroyed before the new one is built; a plain assignment would have
        // both alive at once. The new game does not get the saved state.
        current_.reset();
        current_ = CreateMiniGame(configs_[currentConfig_]);
    }
    reset_.clear();
}

void MiniGamesManager::ReportCompletion() {
    // A skipped game publishes nothing. Only StartMiniGame clears completionReported_, so a reset
    // does not lead to a second report.
    if (!current_->IsCompleted() || current_->IsSkipped() || completionReported_) return;
    variables_.SetVariable(kCompletedPrefix + current_->GetName(), "1");
    completionReported_ = true;
    // Exactly 60 seconds still counts, 60.5 does not.
    if (current_->GetPlayTime() <= kUnderMinuteSeconds) variables_.SetVariable(kUnderMinuteVariable, "1");
}

void MiniGamesManager::EndMiniGame() {
    // The listener goes first, while the game is alive and its state not yet stored, so changes it
    // makes to the game are still saved.
    if (listener_ != nullptr) listener_->OnMiniGameEnded(*current_);
    StoreState(*current_);
    current_.reset();
    currentConfig_ = kNoConfig;
}

void MiniGamesManager::StoreRunningState() const {
    if (current_ != nullptr) StoreState(*current_);
}

void MiniGamesManager::LoadSavedState(MiniGameBase& game) const {
    if (profile_ != nullptr) profile_->GetActiveGameState().LoadMiniGameState(game);
}

void MiniGamesManager::StoreState(MiniGameBase& game) const {
    if (profile_ != nullptr) profile_->GetActiveGameState().SaveMiniGameState(game);
}

HintSystem* MiniGamesManager::ActiveHintSystem() const {
    return profile_ != nullptr ? profile_->GetActiveGameState().GetHintSystem() : nullptr;
}

}  // namespace Ostrel
