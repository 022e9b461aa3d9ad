/*
 * Ties the two gameplays, the achievements and the scene states kept in memory into one profile.
 * Calls about the current gameplay go to the main or bonus game state according to gameplayType_,
 * which also decides the folder for scene states and script storages. Scene states gather in kept_
 * until WriteKeptSceneStates puts them into that folder, so they must be flushed before the type
 * changes. WriteHeader and ReadHeader handle both gameplays whichever is active, in matching
 * order.
 */
#include "quest/saves/ProfileHOG.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/Folders.h"
#include "engine/core/SafeSave.h"
#include "quest/saves/AchievementManager.h"
#include "quest/saves/ProfileSideFile.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneState.h"
#include "tools/ScriptStorage.h"

namespace Ostrel {

namespace {

constexpr char16_t kAchievementsFile[] = u"_achievements.ffs";

}  // namespace

// The base is constructed first, so GetProfileFolder can already supply the path for both game
// states.
ProfileHOG::ProfileHOG(std::u16string userFolder, int mode, std::u16string_view name, bool restore)
    : ProfileBase(std::move(userFolder), mode, name, restore),
      achievements_(std::make_unique<AchievementManager>()),
      mainGame_(u"se", GetProfileFolder()),
      bonusGame_(u"ce", GetProfileFolder()),
      achievementsFormat_(kAchievementsMagic, kAchievementsVersion, true) {}

// Virtual calls made from here reach this class's overrides at most, since a derived part is
// already gone. If a derived destructor has called Close, kept_ is empty and this call does
// nothing. The error is logged because an exception leaving a destructor would end the program.
ProfileHOG::~ProfileHOG() {
    try {
        Close();
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::LogError(u"The profile '" + GetFileName() + u"' was not saved at its end: " +
                                error.GetMessage());
    }
}

// Kept scene states are the only trigger: with none, other changes are not saved here and a
// repeated call returns at once.
void ProfileHOG::Close() {
    if (kept_.empty()) return;
    WriteKeptSceneStates();
    Save();
}

// Init keeps each gameplay's scene list and mini-game states. References from
// GetAchievementManager end here, as the manager is replaced.
void ProfileHOG::Reset(bool all) {
    ProfileBase::Reset(all);
    mainGame_.Init();
    bonusGame_.Init();
    achievements_ = std::make_unique<AchievementManager>();
}

void ProfileHOG::SetGameplayType(uint32_t type) {
    if (type == gameplayType_) return;
    // Has to run under the old type, because the paths depend on it: a state "hall" kept in the
    // main game would otherwise land in "\ce\hall.scf". If it throws, the type stays unchanged.
    Close();
    gameplayType_ = type;
}

// Every type other than kBonusChapter selects the main game, a value such as 7 included;
// GetGameplayFolder follows the same rule.
ProfileGameState& ProfileHOG::GetActiveGameState() { return gameplayType_ == kBonusChapter ? bonusGame_ : mainGame_; }

// Asking for the path also creates the folder, and GetSceneStatePath and GetStoragePath go through
// here too. The full path serves only the disk check; the result keeps the form of
// GetProfileFolder.
std::u16string ProfileHOG::GetGameplayFolder() const {
    std::u16string folder = GetProfileFolder() + (gameplayType_ == kBonusChapter ? u"\\ce" : u"\\se");
    const std::u16string full = FullPath(folder);
    if (!CorvaneEngine::IsDirectory(full)) CorvaneEngine::CreateFolderPath(full + u"\\");
    return folder;
}

ProfileInventoryState& ProfileHOG::GetGameplayInventoryState() { return GetActiveGameState().GetInventory(); }

SceneTools::SceneVariableManager& ProfileHOG::GetGameplayState() { return GetActiveGameState().GetVariables(); }

ProfileDialogState& ProfileHOG::GetGameplayLevelState() { return GetActiveGameState().GetDialog(); }

void ProfileHOG::SetCurrentLevel(uint32_t levelIndex, uint32_t placeIndex) {
    GetActiveGameState().SetLevel(levelIndex, placeIndex);
}

void ProfileHOG::SaveMiniGameState(MiniGameBase& game) { GetActiveGameState().SaveMiniGameState(game); }

std::u16string ProfileHOG::GetSceneStatePath(std::u16string_view name) const {
    return GetGameplayFolder() + u"\\" + std::u16string(name) + u".scf";
}

std::u16string ProfileHOG::GetStoragePath(std::u16string_view name) const {
    return GetGameplayFolder() + u"\\" + std::u16string(name) + u".storage";
}

std::u16string ProfileHOG::GetAchievementsPath() const { return GetProfileFolder() + u"\\" + kAchievementsFile; }

// Writes straight to disk and bypasses kept_; a state kept under the same name will overwrite this
// file when it is flushed.
void ProfileHOG::SaveSceneState(SceneTools::ScenePlayer* scene, std::u16string_view name) {
    const std::unique_ptr<SceneTools::SceneState> state = scene->CreateState();
    scene->FillState(*state);
    state->Save(GetSceneStatePath(name));
}

void ProfileHOG::LoadSceneState(SceneTools::ScenePlayer* scene, std::u16string_view name) {
    const std::u16string path = GetSceneStatePath(name);
    if (!CorvaneEngine::FileManager::IsFileOnDisk(path)) return;
    const std::unique_ptr<SceneTools::SceneState> state = scene->CreateState();
    // The scene is changed only when the load reports success.
    if (state->Load(path)) scene->RestoreState(*state);
}

void ProfileHOG::KeepSceneState(SceneTools::ScenePlayer* scene, std::u16string_view name) {
    std::unique_ptr<SceneTools::SceneState>& kept = kept_[std::u16string(name)];
    if (!kept) kept = scene->CreateState();
    scene->FillState(*kept);
}

void ProfileHOG::RestoreSceneState(SceneTools::ScenePlayer* scene, std::u16string_view name) {
    const auto found = kept_.find(std::u16string(name));
    if (found != kept_.end()) {
        scene->RestoreState(*found->second);
        return;
    }
    // The entry is made before the file is looked for, so the name counts as kept even when no
    // file exists; the scene itself is then left alone.
    std::unique_ptr<SceneTools::SceneState>& kept = kept_[std::u16string(name)];
    kept = scene->CreateState();
    const std::u16string path = GetSceneStatePath(name);
    if (CorvaneEngine::FileManager::IsFileOnDisk(path) && kept->Load(path)) scene->RestoreState(*kept);
}

// The map is cleared only after the whole loop, so if one save throws, all states stay kept and
// the call can be repeated.
void ProfileHOG::WriteKeptSceneStates() {
    for (const auto& [name, state] : kept_) state->Save(GetSceneStatePath(name));
    kept_.clear();
}

void ProfileHOG::SaveStorage(std::u16string_view name, const GameTools::ScriptStorage& storage) {
    try {
        storage.Save(GetStoragePath(name));
    } catch (const CorvaneEngine::Error&) {
        // The failed save has said which file and why.
    }
}

// Engine errors end here in the log, so the caller gets no sign of a failed load.
void ProfileHOG::LoadStorage(std::u16string_view name, GameTools::ScriptStorage& storage) {
    try {
        storage.Load(GetStoragePath(name));
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::LogError(u"Failed to load the script storage '" + std::u16string(name) + u"': " +
                                error.GetMessage());
    }
}

void ProfileHOG::SaveAchievements() {
    try {
        CorvaneEngine::SaveFormatFile(achievementsFormat_, GetAchievementsPath(),
                                      [&](CorvaneEngine::FileBinary& file) { achievements_->Save(file); });
    } catch (const CorvaneEngine::Error&) {
        // The failed save has said which file and why; the old one is kept.
    }
}

// Errors pass to the caller, unlike in SaveAchievements. ReadHeader calls this first, so a failure
// stops it before either gameplay is read.
void ProfileHOG::LoadAchievements() {
    const std::unique_ptr<CorvaneEngine::FileBinary> file = achievementsFormat_.Open(GetAchievementsPath(), false);
    achievements_->Load(*file);
    achievementsFormat_.Close(*file);
}

// The blocks follow one another as main game, bonus game, base, and ReadHeader must keep that
// order. Achievements go to their own file, and an engine error there does not stop the header.
void ProfileHOG::WriteHeader(CorvaneEngine::FileBinary& file) {
    SaveAchievements();
    mainGame_.Save(file);
    bonusGame_.Save(file);
    ProfileBase::WriteHeader(file);
}

void ProfileHOG::ReadHeader(CorvaneEngine::FileBinary& file) {
    LoadAchievements();
    mainGame_.Load(file);
    bonusGame_.Load(file);
    ProfileBase::ReadHeader(file);
}

// The part must belong to the given state, since Reset deletes the folder it is handed rather than
// its own. The active gameplay type does not change.
void ProfileHOG::SelectGameFolder(ProfileGameState& state, std::u16string_view part) {
    state.Reset(GetProfileFolder() + u"\\" + std::u16string(part));
    Save();
}

void ProfileHOG::SelectMainGameFolder() { SelectGameFolder(mainGame_, u"se"); }

void ProfileHOG::SelectBonusGameFolder() { SelectGameFolder(bonusGame_, u"ce"); }

}  // namespace Ostrel
