#pragma once

#include <memory>
#include <string>
#include <vector>

#include "quest/minigames/MiniGameConfig.h"
#include "quest/minigames/MiniGameContext.h"

namespace Ostrel {

class MiniGameBase;
class MiniGamesFactoryBase;
class ProfileHOG;

// The mini games of a place: the entries of its "mini_games" element that its scene layers
// carry. A game is created (with its saved state) when its carrying layer takes input and
// no other game runs, updated every frame, its completion published once per start as
// "_complete_mini_game-" + name (and "_complete_mini_game_under_minute" within 60 s), reset
// on "_reset_mini_game", and ended (its state stored in the profile's active game-state
// record) when the layer stops taking input.
class MiniGamesManager {
public:
    using Node = GameTools::XMLNode<char>;
    static constexpr size_t kNoConfig = static_cast<size_t>(-1);

    // Told when a game starts and when it ends.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnMiniGameStarted(MiniGameBase& game) = 0;
        virtual void OnMiniGameEnded(MiniGameBase& game) = 0;
    };

    // Longest play time that counts as completed within a minute, in seconds.
    static constexpr float kUnderMinuteSeconds = 60.0f;

    // `place` is the place's element of levels.xml; the store gets "_mini_game_skipped" and
    // "_reset_mini_game" when it lacks them. The profile may be null (no saved states).
    MiniGamesManager(Node& place, MiniGamesFactoryBase& factory, GameTools::DataKeeper* levelData,
                     GameTools::DataKeeper* gameData, SceneTools::SceneVariableManager& variables,
                     SceneTools::ScenePlayersGroup& scenes, GameTools::SoundLibrary* sounds,
                     GUITools::GUITextTool* texts, ProfileHOG* profile);
    // Ends a running game as when its layer stops taking input.
    virtual ~MiniGamesManager();
    MiniGamesManager(const MiniGamesManager&) = delete;
    MiniGamesManager& operator=(const MiniGamesManager&) = delete;

    // Registers the entry of that name; a place without "mini_games" or without the entry
    // ends the game. A null click area means the carrying layer.
    void LoadConfig(SceneTools::SceneLayer* clickAreaLayer, SceneTools::ScenePlayer* scene, const std::string& name,
                    SceneTools::SceneLayer* carryingLayer);
    // Once per frame; the game's play time stands while any flag is set.
    void Update(bool paused, bool diaryOpen, bool mapOpen);
    // A name without an entry ends the game.
    void StartMiniGame(const std::string& name);
    const MiniGameConfig* FindConfig(const std::string& name) const;
    std::unique_ptr<MiniGameBase> CreateMiniGame(const MiniGameConfig& config);

    // Puts the running game's state into the profile's active game-state record, as its end
    // does, so that a save made while it runs holds it; nothing without a running game.
    void StoreRunningState() const;

    MiniGameBase* GetCurrentMiniGame() const { return current_.get(); }
    const MiniGameConfig* GetCurrentConfig() const;
    const std::vector<MiniGameConfig>& GetConfigs() const { return configs_; }
    void SetListener(Listener* listener) { listener_ = listener; }
    // The bound value of "_mini_game_skipped" (emptied at the end of every update).
    std::string& GetSkippedValue() { return skipped_; }

private:
    void ApplyResetRequest();
    void ReportCompletion();
    void EndMiniGame();
    // Through the profile's record of the active gameplay; nothing without a profile.
    void LoadSavedState(MiniGameBase& game) const;
    void StoreState(MiniGameBase& game) const;
    HintSystem* ActiveHintSystem() const;

    Node* miniGames_;
    Listener* listener_ = nullptr;
    ProfileHOG* profile_;
    std::unique_ptr<MiniGameBase> current_;
    // Index of the current game's entry (entries may be added while it runs).
    size_t currentConfig_ = kNoConfig;
    MiniGamesFactoryBase& factory_;
    std::vector<MiniGameConfig> configs_;
    bool completionReported_ = false;
    GameTools::DataKeeper* levelData_;
    GameTools::DataKeeper* gameData_;
    GUITools::GUITextTool* texts_;
    GameTools::SoundLibrary* sounds_;
    SceneTools::SceneVariableManager& variables_;
    SceneTools::ScenePlayersGroup& scenes_;
    std::string& skipped_;
    std::string& reset_;
};

}  // namespace Ostrel
