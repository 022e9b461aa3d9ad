#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FileFormat.h"
#include "framework/ProfileBase.h"
#include "quest/saves/ProfileGameState.h"

namespace GameTools {
class ScriptStorage;
}

namespace SceneTools {
class SceneState;
class SceneVariableManager;
}  // namespace SceneTools

namespace Ostrel {

class AchievementManager;
class MiniGameBase;

// The profile of a hidden-object adventure: the framework profile with the two gameplays
// of the game (main game "se", bonus chapter "ce"), the achievements and the scene states
// kept in memory until they are written. Files:
//   <profile folder>\_achievements.ffs           container "QM5PF", version 100, with sums
//   <gameplay folder>\<name>.scf                  scene states
//   <gameplay folder>\<name>.storage              script storages
//   <gameplay folder>\...                         the game-state files of the gameplay
// where the gameplay folder is the profile folder + "\se" or "\ce" by the gameplay type.
//
// Kept scene states reach the disk before the gameplay type changes and before the
// profile goes, and the profile is saved right after them, so that the folder always
// matches the profile file's integrity code. A derived class whose blocks the save needs
// calls Close in its own destructor.
class ProfileHOG : public GameFramework::ProfileBase {
public:
    enum GameplayType : uint32_t { kMainGame = 0, kBonusChapter = 1 };

    static constexpr char kAchievementsMagic[] = "QM5PF";
    static constexpr uint32_t kAchievementsVersion = 100;

    ProfileHOG(std::u16string userFolder, int mode, std::u16string_view name, bool restore);
    ~ProfileHOG() override;

    // Base reset, then fresh records of both gameplays and a new, empty achievement manager.
    void Reset(bool all) override;
    // A scene state in "<gameplay folder>\<name>.scf".
    void SaveSceneState(SceneTools::ScenePlayer* scene, std::u16string_view name) override;
    // Restores the scene from its ".scf" when one exists.
    void LoadSceneState(SceneTools::ScenePlayer* scene, std::u16string_view name) override;
    // Fills the kept state of the name (made when missing).
    void KeepSceneState(SceneTools::ScenePlayer* scene, std::u16string_view name) override;
    // From the kept state, else from the ".scf" (and kept from then on).
    void RestoreSceneState(SceneTools::ScenePlayer* scene, std::u16string_view name) override;
    // Writes every kept state to its ".scf" and forgets them.
    void WriteKeptSceneStates() override;
    // The achievements file, both gameplays' blocks, then the base block.
    void WriteHeader(CorvaneEngine::FileBinary& file) override;
    void ReadHeader(CorvaneEngine::FileBinary& file) override;

    // When scene states are kept: writes them and saves the profile. Run by the destructor.
    void Close();

    uint32_t GetGameplayType() const { return gameplayType_; }
    // Changing the type first writes the kept scene states of the old gameplay and saves.
    void SetGameplayType(uint32_t type);

    // The active gameplay's folder, created when missing.
    std::u16string GetGameplayFolder() const;
    ProfileGameState& GetActiveGameState();
    ProfileGameState& GetMainGameState() { return mainGame_; }
    ProfileGameState& GetBonusGameState() { return bonusGame_; }
    ProfileInventoryState& GetGameplayInventoryState();
    SceneTools::SceneVariableManager& GetGameplayState();
    ProfileDialogState& GetGameplayLevelState();
    void SetCurrentLevel(uint32_t levelIndex, uint32_t placeIndex);

    void SaveMiniGameState(MiniGameBase& game);
    // "<gameplay folder>\<name>.storage". Failures are logged; loading a missing file
    // leaves the storage as it is.
    void SaveStorage(std::u16string_view name, const GameTools::ScriptStorage& storage);
    void LoadStorage(std::u16string_view name, GameTools::ScriptStorage& storage);
    std::u16string GetStoragePath(std::u16string_view name) const;

    // Writes through a temporary file; a failure is logged and keeps the old file.
    void SaveAchievements();
    // Throws FileError for a container or body it cannot read.
    void LoadAchievements();
    AchievementManager& GetAchievementManager() { return *achievements_; }

    // Start that gameplay anew (its folder deleted), then save the profile.
    void SelectMainGameFolder();
    void SelectBonusGameFolder();

    std::u16string GetSceneStatePath(std::u16string_view name) const;
    std::u16string GetAchievementsPath() const;
    const std::map<std::u16string, std::unique_ptr<SceneTools::SceneState>>& GetKeptSceneStates() const {
        return kept_;
    }

private:
    void SelectGameFolder(ProfileGameState& state, std::u16string_view part);

    uint32_t gameplayType_ = kMainGame;
    std::unique_ptr<AchievementManager> achievements_;
    ProfileGameState mainGame_;
    ProfileGameState bonusGame_;
    CorvaneEngine::FileFormat achievementsFormat_;
    std::map<std::u16string, std::unique_ptr<SceneTools::SceneState>> kept_;
};

}  // namespace Ostrel
