/*
 * Keeps the state of one gameplay and moves it between memory, a block in the profile file and
 * side files in the gameplay folder. Save and Load walk the block in the same field order, then
 * handle inventory, quest states and variables through side files. Scene records and mini-game
 * states take other routes: the block lists only scene names, their records being written by
 * SaveSceneInfo, and a mini-game state is read when LoadMiniGameState first needs it. The hint
 * system is built on a pointer to the variable store, so the store is replaced only after the hint
 * system is gone.
 */
#include "quest/saves/ProfileGameState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/EngineLog.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/Folders.h"
#include "engine/core/StringUtils.h"
#include "quest/QuestGraph.h"
#include "quest/SubscreenManagerState.h"
#include "quest/hints/HintSystem.h"
#include "quest/minigames/HoAlternativeMinigame.h"
#include "quest/minigames/HoAlternativeMinigameState.h"
#include "quest/minigames/MiniGameBase.h"
#include "quest/minigames/MiniGameStateBase.h"
#include "quest/saves/ProfileFields.h"
#include "quest/saves/ProfileScene.h"
#include "quest/saves/ProfileSideFile.h"
#include "scene/SceneVariableManager.h"
#include "scene/SceneVariableManagerState.h"

namespace Ostrel {

namespace {

constexpr char16_t kInventoryFile[] = u"_inventory.ffs";
constexpr char16_t kHintSystemFile[] = u"_hint_system_state.ffs";
constexpr char16_t kVariablesFile[] = u"_variables.ffs";
constexpr char16_t kAlternativePrefix[] = u"ho_alternative_state_";

// The smallest inventory entry: an empty name, an empty part list and the count.
constexpr uint32_t kSmallestInventoryEntry = kSmallestShortString + 4 + 4;

// Scene names become file names: one that would lead out of the gameplay folder is a
// damaged record.
void CheckSceneName(const std::string& name, CorvaneEngine::FileBinary& file) {
    // Dots are refused only as the whole name, separators and the colon anywhere: "hall.1" passes,
    // while "..", "..\se" and "c:hall" throw.
    const bool bad = name.empty() || name == "." || name == ".." || name.find_first_of("\\/:") != std::string::npos;
    if (bad) {
        throw CorvaneEngine::FileError(u"Bad scene name '" + CorvaneEngine::ToWideString(name) + u"' in '" +
                                       file.GetName() + u"' file");
    }
}

// The fields carry no tags, so ReadSubscreenState has to take the four in exactly this order.
void WriteSubscreenState(CorvaneEngine::FileBinary& file, const SubscreenManagerState& state) {
    file.WriteShortString(state.current);
    file.WriteShortString(state.parent);
    CorvaneEngine::WriteU32(file, state.value1);
    CorvaneEngine::WriteU32(file, state.value2);
}

void ReadSubscreenState(CorvaneEngine::FileBinary& file, SubscreenManagerState& state) {
    file.ReadShortString(state.current);
    file.ReadShortString(state.parent);
    state.value1 = CorvaneEngine::ReadU32(file);
    state.value2 = CorvaneEngine::ReadU32(file);
}

void WriteInventory(CorvaneEngine::FileBinary& file, const ProfileInventoryState& inventory) {
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(inventory.entries.size()));
    for (const ProfileInventoryEntry& entry : inventory.entries) {
        file.WriteShortString(entry.name);
        WriteStringList(file, entry.parts);
        CorvaneEngine::WriteU32(file, entry.collected);
    }
    CorvaneEngine::WriteU32(file, inventory.barValue);
    WriteU8(file, inventory.barFlag ? 1 : 0);
}

// Builds the inventory in a local and returns it whole, so an exception halfway leaves the
// caller's inventory as it was. The field order mirrors WriteInventory.
ProfileInventoryState ReadInventory(CorvaneEngine::FileBinary& file) {
    ProfileInventoryState inventory;
    inventory.entries.resize(ReadCount(file, kSmallestInventoryEntry));
    for (ProfileInventoryEntry& entry : inventory.entries) {
        file.ReadShortString(entry.name);
        ReadStringList(file, entry.parts);
        entry.collected = CorvaneEngine::ReadU32(file);
    }
    inventory.barValue = CorvaneEngine::ReadU32(file);
    inventory.barFlag = ReadU8(file) != 0;
    return inventory;
}

}  // namespace

// A captured state together with the path it will go to. SaveHoAlternativeState fills it, and Save
// writes it out.
struct ProfileGameState::PendingAlternativeState {
    std::unique_ptr<HoAlternativeMinigameState> state;
    std::u16string path;
};

// The folder is built from partName before the name is moved away; this relies on folder_ being
// declared ahead of partName_. With a profile path "profiles\p1" and part "se" it becomes
// "profiles\p1\se". The hint system stays null here, which is why its save and load check for it.
ProfileGameState::ProfileGameState(std::u16string partName, std::u16string_view profilePath)
    : folder_(std::u16string(profilePath) + u"\\" + partName),
      partName_(std::move(partName)),
      profilePath_(profilePath),
      inventory_(std::make_unique<ProfileInventoryState>()),
      variables_(std::make_unique<SceneTools::SceneVariableManager>()),
      dialog_(std::make_unique<ProfileDialogState>()) {
    MakeFreshSubscreenStates();
}

// Defined here because the owned types are only forward-declared in the header and unique_ptr
// needs them complete to delete them. Members go in reverse order of declaration, so hintSystem_
// is destroyed before the variables_ it points to.
ProfileGameState::~ProfileGameState() = default;

void ProfileGameState::MakeFreshSubscreenStates() {
    for (auto& state : subscreens_) state = std::make_unique<SubscreenManagerState>();
}

// Leaves the gameplay without a hint system; the caller has to run CreateHintSystem afterwards, as
// Init and Reset do.
void ProfileGameState::MakeFreshVariables() {
    // The hint system reads the store: it goes first.
    hintSystem_.reset();
    variables_ = std::make_unique<SceneTools::SceneVariableManager>();
}

void ProfileGameState::Init() {
    playTime_ = 0.0f;
    reservedFloat_ = 1.0f;
    inventory_ = std::make_unique<ProfileInventoryState>();
    MakeFreshVariables();
    MakeFreshSubscreenStates();
    CreateHintSystem();
    levelIndex_ = 0;
    placeIndex_ = 0;
    mainMenuFlag_ = false;
    dialog_ = std::make_unique<ProfileDialogState>();
}

// The profiles folder is taken as the parent of the profile path: "profiles\p1" gives "profiles".
// The check comes before any change, so a refused folder leaves both memory and disk untouched.
// References from GetInventory and GetVariables and pointers from FindScene or AddScene do not
// survive a reset that goes through.
void ProfileGameState::Reset(std::u16string_view folder) {
    const std::u16string_view profilePath(profilePath_);
    const std::u16string_view profilesFolder = profilePath.substr(0, profilePath.rfind(u'\\'));
    if (!IsStrictlyInside(folder, profilesFolder)) {
        CorvaneEngine::LogError(u"The gameplay folder '" + std::u16string(folder) +
                                u"' is not inside the profiles folder, it is not reset");
        return;
    }
    inventory_ = std::make_unique<ProfileInventoryState>();
    CorvaneEngine::DeleteFileOrFolder(FullPath(folder));
    reservedFloat_ = 1.0f;
    levelIndex_ = 0;
    placeIndex_ = 0;
    reservedValue_ = 0;
    playTime_ = 0.0f;
    MakeFreshVariables();
    CreateHintSystem();
    MakeFreshSubscreenStates();
    // Both lists are emptied along with the folder: a mini-game state left here would be written
    // back by the next Save.
    scenes_.clear();
    miniGames_.clear();
    mainMenuFlag_ = false;
}

// Passes the current store as a raw pointer, so this has to run again whenever variables_ is
// replaced. The part name picks the quest files: "ce" reads "quest_ce.xml", for example.
void ProfileGameState::CreateHintSystem() {
    hintSystem_.reset();
    const std::string part = CorvaneEngine::ToNarrowString(partName_);
    hintSystem_ = std::make_unique<HintSystem>(HintSystemSettings{
        variables_.get(), "data\\hint_system\\navigation_" + part + ".xml", "data\\hint_system\\quest_" + part + ".xml",
        "data\\hint_system\\quest_specialty_" + part + ".xml"});
}

// Compares names exactly, case included, and returns null when there is no match. The vector holds
// owning pointers, so a returned scene stays at its address while further scenes are added.
ProfileScene* ProfileGameState::FindScene(std::string_view name) const {
    for (const auto& scene : scenes_) {
        if (scene->GetName() == name) return scene.get();
    }
    return nullptr;
}

ProfileScene* ProfileGameState::AddScene(std::string_view name) {
    if (ProfileScene* existing = FindScene(name)) return existing;
    scenes_.push_back(std::make_unique<ProfileScene>(std::string(name)));
    return scenes_.back().get();
}

void ProfileGameState::SetLevel(uint32_t levelIndex, uint32_t placeIndex) {
    levelIndex_ = levelIndex;
    placeIndex_ = placeIndex;
}

std::u16string ProfileGameState::GetSideFilePath(std::u16string_view name) const {
    return folder_ + u"\\" + std::u16string(name);
}

std::u16string ProfileGameState::GetSceneInfoPath(std::string_view scene) const {
    return GetSideFilePath(CorvaneEngine::ToWideString(scene) + u".sif");
}

// Save does not call this, so a changed scene record reaches the disk only when the caller saves
// it here.
void ProfileGameState::SaveSceneInfo(const ProfileScene& scene) {
    WriteSideFile(GetSceneInfoPath(scene.GetName()), [&](CorvaneEngine::FileBinary& file) { scene.Write(file); });
}

void ProfileGameState::LoadSceneInfo(ProfileScene& scene) {
    const std::u16string path = GetSceneInfoPath(scene.GetName());
    const bool read = ReadSideFile(path, DamagedCopyPath(profilePath_, path),
                                   [&](CorvaneEngine::FileBinary& file) { scene.Read(file); });
    // A failed read with the file still on disk means a damaged file: the first record loses its
    // groups and items, while other records and the current index stay. With no file at all, the
    // scene keeps what it had.
    if (!read && CorvaneEngine::FileManager::IsFileOnDisk(path)) {
        ProfileScene::Record& first = scene.GetRecord(0);
        first.groups.clear();
        first.items.clear();
    }
}

std::u16string ProfileGameState::GetMiniGameFolder(std::string_view name) const {
    return GetSideFilePath(CorvaneEngine::ToWideString(name));
}

// The first save under a name creates the state and later ones refill the same object. Nothing is
// written to disk until Save runs.
void ProfileGameState::SaveMiniGameState(MiniGameBase& game) {
    std::unique_ptr<MiniGameStateBase>& state = miniGames_[game.GetName()];
    if (!state) state = game.CreateState();
    game.SaveState(*state);
}

void ProfileGameState::LoadMiniGameState(MiniGameBase& game) {
    // A state in memory may be newer than the one in the folder, so it wins.
    const auto found = miniGames_.find(game.GetName());
    if (found != miniGames_.end()) {
        game.LoadState(*found->second);
        return;
    }
    const std::u16string folder = GetMiniGameFolder(game.GetName());
    // Without a folder there is nothing saved: the game is left as it is and no entry is added, so
    // the next Save writes nothing for it.
    if (!CorvaneEngine::IsDirectory(FullPath(folder))) return;
    std::unique_ptr<MiniGameStateBase>& state = miniGames_[game.GetName()];
    state = game.CreateState();
    state->Load(folder);
    game.LoadState(*state);
}

// Captures the state now but leaves the writing to Save. There is one slot, so a second call
// before Save replaces the first state and its path.
void ProfileGameState::SaveHoAlternativeState(HoAlternativeMinigame& game, std::string_view name) {
    auto pending = std::make_unique<PendingAlternativeState>();
    pending->state = game.CreateState();
    pending->path = GetSideFilePath(kAlternativePrefix + CorvaneEngine::ToWideString(name) + u".hst");
    game.SaveState(*pending->state);
    pendingAlternative_ = std::move(pending);
}

void ProfileGameState::LoadHoAlternativeState(HoAlternativeMinigame& game, std::string_view name) {
    // The pending state has not reached its file yet, so the file is consulted only when nothing
    // is pending.
    if (pendingAlternative_) {
        game.LoadState(*pendingAlternative_->state);
        return;
    }
    const std::u16string path = GetSideFilePath(kAlternativePrefix + CorvaneEngine::ToWideString(name) + u".hst");
    if (!CorvaneEngine::FileManager::IsFileOnDisk(path)) return;
    // Unlike a mini-game state, one read from disk serves this call only and is not kept for the
    // next Save.
    const std::unique_ptr<HoAlternativeMinigameState> state = game.CreateState();
    state->Load(path);
    game.LoadState(*state);
}

// Writes the states held in miniGames_ to their folders, then the block, then the remaining side
// files. Load reads the block back without tags, so a field added or moved here must change there
// as well.
void ProfileGameState::Save(CorvaneEngine::FileBinary& file) {
    for (const auto& [name, state] : miniGames_) state->Save(GetMiniGameFolder(name));
    CorvaneEngine::WriteU32(file, levelIndex_);
    CorvaneEngine::WriteU32(file, placeIndex_);
    WriteF32(file, reservedFloat_);
    CorvaneEngine::WriteU32(file, reservedValue_);
    WriteF32(file, playTime_);
    WriteU8(file, mainMenuFlag_ ? 1 : 0);
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(scenes_.size()));
    for (const auto& scene : scenes_) file.WriteShortString(scene->GetName());
    for (const auto& state : subscreens_) WriteSubscreenState(file, *state);
    WriteU8(file, dialog_->active ? 1 : 0);
    WriteU8(file, dialog_->modal ? 1 : 0);
    file.WriteShortString(dialog_->name);
    CorvaneEngine::WriteU32(file, dialog_->phraseIndex);
    if (pendingAlternative_) {
        pendingAlternative_->state->Save(pendingAlternative_->path);
        // Dropped only after its save returns; if that throws, the state stays pending.
        pendingAlternative_.reset();
    }
    SaveInventory();
    SaveHintSystemState();
    SaveVariables();
}

// Needs a hint system made beforehand, otherwise the quest states are skipped. Values are stored
// as they are read, so an exception partway leaves the earlier fields already changed.
void ProfileGameState::Load(CorvaneEngine::FileBinary& file) {
    levelIndex_ = CorvaneEngine::ReadU32(file);
    placeIndex_ = CorvaneEngine::ReadU32(file);
    reservedFloat_ = CorvaneEngine::ReadF32(file);
    reservedValue_ = CorvaneEngine::ReadU32(file);
    playTime_ = CorvaneEngine::ReadF32(file);
    mainMenuFlag_ = ReadU8(file) != 0;
    // The full list of names is read and checked before the first scene is loaded, so a bad name
    // throws before any scene is added or any side file opened.
    std::vector<std::string> names(ReadCount(file, kSmallestShortString));
    for (std::string& name : names) {
        file.ReadShortString(name);
        CheckSceneName(name, file);
    }
    // AddScene hands back an existing record when the name is known, so a repeated name does not
    // create a second scene.
    for (const std::string& name : names) LoadSceneInfo(*AddScene(name));
    for (const auto& state : subscreens_) ReadSubscreenState(file, *state);
    dialog_->active = ReadU8(file) != 0;
    dialog_->modal = ReadU8(file) != 0;
    file.ReadShortString(dialog_->name);
    dialog_->phraseIndex = CorvaneEngine::ReadU32(file);
    LoadInventory();
    LoadHintSystemState();
    LoadVariables();
}

void ProfileGameState::SaveInventory() {
    WriteSideFile(GetSideFilePath(kInventoryFile),
                  [&](CorvaneEngine::FileBinary& file) { WriteInventory(file, *inventory_); });
}

void ProfileGameState::LoadInventory() {
    const std::u16string path = GetSideFilePath(kInventoryFile);
    const bool read = ReadSideFile(path, DamagedCopyPath(profilePath_, path),
                                   [&](CorvaneEngine::FileBinary& file) { *inventory_ = ReadInventory(file); });
    // The old inventory object is replaced here, which ends references taken from GetInventory; a
    // successful read assigns into the same object and keeps them valid.
    if (!read) inventory_ = std::make_unique<ProfileInventoryState>();
}

void ProfileGameState::SaveHintSystemState() {
    if (!hintSystem_) return;
    WriteSideFile(GetSideFilePath(kHintSystemFile), [&](CorvaneEngine::FileBinary& file) {
        hintSystem_->GetMainQuestGraph().SaveState(file);
        hintSystem_->GetAlternativeQuestGraph().SaveState(file);
    });
}

// The two graphs share one file without a separator, so the main graph has to be read first, as it
// was written.
void ProfileGameState::LoadHintSystemState() {
    if (!hintSystem_) return;
    const std::u16string path = GetSideFilePath(kHintSystemFile);
    ReadSideFile(path, DamagedCopyPath(profilePath_, path), [&](CorvaneEngine::FileBinary& file) {
        hintSystem_->GetMainQuestGraph().LoadState(file);
        hintSystem_->GetAlternativeQuestGraph().LoadState(file);
    });
}

// Takes a snapshot of the store in a temporary state object, which does the writing itself.
void ProfileGameState::SaveVariables() {
    SceneTools::SceneVariableManagerState state;
    state.Capture(*variables_);
    state.SaveToFile(GetSideFilePath(kVariablesFile));
}

void ProfileGameState::LoadVariables() {
    const std::u16string path = GetSideFilePath(kVariablesFile);
    SceneTools::SceneVariableManagerState state;
    // The state reads the file by path, so the file handed to the callback goes unused. The live
    // store is touched only after the read has succeeded; a failed one leaves its values alone.
    const bool read = ReadSideFile(path, DamagedCopyPath(profilePath_, path),
                                   [&](CorvaneEngine::FileBinary&) { state.LoadFromFile(path); });
    if (read) state.Apply(*variables_);
}

}  // namespace Ostrel
