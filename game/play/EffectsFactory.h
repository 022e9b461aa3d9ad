#pragma once

#include <memory>

#include "scene/SceneEffectsFactoryBase.h"

namespace GameTools {
class DataKeeper;
}
namespace SceneTools {
class SceneEffectBase;
class SceneLayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

struct DifficultySettings;

// The effects factory of a place's scenes: a layer with "sparkles" gets the game's own
// glitter (Sparkles); every other "effect" goes to the scene library's makers, and one they
// do not know is logged and gives no effect.
class EffectsFactory : public SceneTools::SceneEffectsFactoryBase {
public:
    // Nothing is owned; the difficulty settings are the HUD's copy of the profile's.
    EffectsFactory(GameTools::DataKeeper* levelData, SceneTools::SceneVariableManager* variables,
                   GameTools::DataKeeper* gameData, const DifficultySettings* difficulty);
    ~EffectsFactory() override;

    std::unique_ptr<SceneTools::SceneEffectBase> CreateEffect(SceneTools::SceneLayer& layer) override;

    GameTools::DataKeeper* GetGameData() const { return gameData_; }
    GameTools::DataKeeper* GetLevelData() const { return levelData_; }
    const DifficultySettings* GetDifficulty() const { return difficulty_; }

private:
    GameTools::DataKeeper* gameData_;
    GameTools::DataKeeper* levelData_;
    const DifficultySettings* difficulty_;
    SceneTools::SceneVariableManager* variables_;
};

}  // namespace TheGame
