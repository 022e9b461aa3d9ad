#pragma once

#include "quest/QuestFwd.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CorvaneEngine {
class FileBinary;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace Ostrel {

// The inventory as a gameplay keeps it: one entry per item held, and the bar's value and flag.
struct ProfileInventoryEntry {
    std::string name;
    std::vector<std::string> parts;
    uint32_t collected = 0;
};

struct ProfileInventoryState {
    std::vector<ProfileInventoryEntry> entries;
    uint32_t barValue = 0;
    bool barFlag = true;
};

// The dialog running when the place was left.
struct ProfileDialogState {
    bool active = false;
    bool modal = false;
    std::string name;
    uint32_t phraseIndex = 0;
};

// The saved state of one gameplay of a profile ("se" the main game, "ce" the bonus
// chapter): place, play time, visited scenes, inventory, dialog, subscreens, scene
// variables, quest states and mini-game states. Its core fields go into the profile file;
// the rest into side files of its folder (the profile folder + "\" + part name):
//   <scene>.sif, _inventory.ffs, _hint_system_state.ffs, _variables.ffs,
//   <mini game>\base_info.mgs, ho_alternative_state_<name>.hst.
// Side files are written through a temporary file: a failure keeps the old file and is
// logged. A side file that cannot be read is logged, copied under the profile's entry in
// "profiles_damaged", and its part of the record falls back to a fresh state.
class ProfileGameState {
public:
    using MiniGameStates = std::map<std::string, std::unique_ptr<MiniGameStateBase>, std::less<>>;

    static constexpr uint32_t kFileBufferSize = 2 * 1024 * 1024;

    // folder = profile path + "\" + part name; no sub-objects until Init or Reset.
    ProfileGameState(std::u16string partName, std::u16string_view profilePath);
    ~ProfileGameState();
    ProfileGameState(const ProfileGameState&) = delete;
    ProfileGameState& operator=(const ProfileGameState&) = delete;

    // A new game in place: fresh inventory, variables, subscreen states, hint system and
    // dialog; place and play time 0. The scene list and mini-game states stay.
    void Init();
    // Starts the gameplay anew: deletes the folder at the path (only one strictly inside the
    // profiles folder; any other is refused with an error line) and empties everything but
    // the dialog record.
    void Reset(std::u16string_view folder);
    // A new hint system from the gameplay's quest files and variable store.
    void CreateHintSystem();

    ProfileScene* FindScene(std::string_view name) const;
    // The existing record, or a new one appended.
    ProfileScene* AddScene(std::string_view name);

    void SaveSceneInfo(const ProfileScene& scene);
    void LoadSceneInfo(ProfileScene& scene);
    void SaveMiniGameState(MiniGameBase& game);
    void LoadMiniGameState(MiniGameBase& game);
    void SaveHoAlternativeState(HoAlternativeMinigame& game, std::string_view name);
    void LoadHoAlternativeState(HoAlternativeMinigame& game, std::string_view name);

    // The record block into the profile file, and the side files into the folder.
    void Save(CorvaneEngine::FileBinary& file);
    // The record block from the profile file, and the side files from the folder.
    void Load(CorvaneEngine::FileBinary& file);

    void SaveInventory();
    void LoadInventory();
    void SaveHintSystemState();
    void LoadHintSystemState();
    void SaveVariables();
    void LoadVariables();

    const std::u16string& GetFolder() const { return folder_; }
    const std::u16string& GetPartName() const { return partName_; }
    uint32_t GetLevelIndex() const { return levelIndex_; }
    uint32_t GetPlaceIndex() const { return placeIndex_; }
    void SetLevel(uint32_t levelIndex, uint32_t placeIndex);
    float GetReservedFloat() const { return reservedFloat_; }
    uint32_t GetReservedValue() const { return reservedValue_; }
    float GetPlayTime() const { return playTime_; }
    void SetPlayTime(float seconds) { playTime_ = seconds; }
    bool GetMainMenuFlag() const { return mainMenuFlag_; }
    void SetMainMenuFlag(bool flag) { mainMenuFlag_ = flag; }

    ProfileInventoryState& GetInventory() { return *inventory_; }
    SceneTools::SceneVariableManager& GetVariables() { return *variables_; }
    SubscreenManagerState& GetSubscreenState(size_t index) { return *subscreens_[index]; }
    HintSystem* GetHintSystem() const { return hintSystem_.get(); }
    ProfileDialogState& GetDialog() { return *dialog_; }
    const MiniGameStates& GetMiniGameStates() const { return miniGames_; }
    const std::vector<std::unique_ptr<ProfileScene>>& GetScenes() const { return scenes_; }
    bool HasPendingAlternativeState() const { return pendingAlternative_ != nullptr; }

    // Where the side files lie.
    std::u16string GetSceneInfoPath(std::string_view scene) const;
    std::u16string GetSideFilePath(std::u16string_view name) const;
    std::u16string GetMiniGameFolder(std::string_view name) const;

private:
    struct PendingAlternativeState;

    void MakeFreshSubscreenStates();
    void MakeFreshVariables();

    std::u16string folder_;
    std::u16string partName_;
    std::u16string profilePath_;
    uint32_t levelIndex_ = 0;
    uint32_t placeIndex_ = 0;
    float reservedFloat_ = 0.0f;
    uint32_t reservedValue_ = 0;
    float playTime_ = 0.0f;
    bool mainMenuFlag_ = false;
    std::unique_ptr<ProfileInventoryState> inventory_;
    std::unique_ptr<SceneTools::SceneVariableManager> variables_;
    std::unique_ptr<SubscreenManagerState> subscreens_[2];
    std::unique_ptr<PendingAlternativeState> pendingAlternative_;
    std::unique_ptr<HintSystem> hintSystem_;
    std::unique_ptr<ProfileDialogState> dialog_;
    MiniGameStates miniGames_;
    std::vector<std::unique_ptr<ProfileScene>> scenes_;
};

}  // namespace Ostrel
