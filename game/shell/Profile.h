#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/shell/DifficultySettings.h"
#include "game/shell/ExtrasPuzzle.h"
#include "quest/saves/ProfileHOG.h"

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

class ScoreState;

// The game's player profile: the quest profile with the game's own block in the profile
// file, written before the quest profile's blocks:
//   the difficulty settings (45 bytes), the total score (i32), the score state, the
//   collected puzzle pieces and the puzzle layout, the kept text (short string), the
//   second name (wide short string), the kept flag and the game-completed flag.
// Every save first copies the cross-gameplay variables between the two gameplays' stores.
class Profile : public Ostrel::ProfileHOG {
public:
    static constexpr char kCrossGameplayInitVariable[] = "__cross_gameplay_variables_init";
    static constexpr int32_t kAchievementCount = 12;

    Profile(std::u16string userFolder, int mode, std::u16string_view name, bool restore);
    // Writes the kept scene states and then the profile, while the game block still exists.
    ~Profile() override;

    // The quest profile's reset, then the game's twelve achievements, the difficulty
    // defaults and an empty score state.
    void Reset(bool all) override;
    // The cross-gameplay copy, the game block, then the quest profile's blocks.
    void WriteHeader(CorvaneEngine::FileBinary& file) override;
    // The game block, then the quest profile's blocks. A count the bytes left cannot hold,
    // or a block cut short, throws FileError.
    void ReadHeader(CorvaneEngine::FileBinary& file) override;
    void WriteGameBlock(CorvaneEngine::FileBinary& file) const;
    void ReadGameBlock(CorvaneEngine::FileBinary& file);

    // The first save in a gameplay fills its listed variables from the other gameplay; every
    // later save copies them from it to the other one.
    void SyncCrossGameplayVariables();

    // The interface panel's scene state, "_ui_se.ffs" or "_ui_ce.ffs" by the gameplay.
    void SaveUIState(SceneTools::ScenePlayer* scene);
    void LoadUIState(SceneTools::ScenePlayer* scene);
    // An interactive list's scene state: list name + "_gdl_se_" (or "_gld_ce_") + index + ".ffs".
    void SaveGameLogicState(std::string_view listName, SceneTools::ScenePlayer* scene, uint32_t index);
    void LoadGameLogicState(std::string_view listName, SceneTools::ScenePlayer* scene, uint32_t index);
    std::u16string GetUIStateName() const;
    std::u16string GetGameLogicStateName(std::string_view listName, uint32_t index) const;

    DifficultySettings& GetDifficulty() { return difficulty_; }
    int32_t GetTotalScore() const { return totalScore_; }
    void SetTotalScore(int32_t score) { totalScore_ = score; }
    ScoreState& GetScoreState() { return *scoreState_; }
    ExtrasPuzzle::CollectorState& GetPuzzleCollection() { return *collection_; }
    ExtrasPuzzle::State& GetPuzzleLayout() { return *layout_; }
    bool IsGameCompleted() const { return gameCompleted_; }
    void SetGameCompleted(bool completed) { gameCompleted_ = completed; }
    bool GetKeptFlag() const { return keptFlag_; }
    const std::string& GetKeptText() const { return keptText_; }
    const std::u16string& GetSecondName() const { return secondName_; }
    void SetSecondName(std::u16string name) { secondName_ = std::move(name); }

private:
    DifficultySettings difficulty_;
    bool gameCompleted_ = false;
    bool keptFlag_ = true;
    int32_t totalScore_ = 0;
    std::unique_ptr<ScoreState> scoreState_;
    std::unique_ptr<ExtrasPuzzle::CollectorState> collection_;
    std::unique_ptr<ExtrasPuzzle::State> layout_;
    std::string keptText_;
    std::u16string secondName_;
};

}  // namespace TheGame
