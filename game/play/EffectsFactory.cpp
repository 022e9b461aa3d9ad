#include "game/play/EffectsFactory.h"

#include "scene/SceneEffectBase.h"

namespace TheGame {

EffectsFactory::EffectsFactory(GameTools::DataKeeper* levelData, SceneTools::SceneVariableManager* variables,
                               GameTools::DataKeeper* gameData, const DifficultySettings* difficulty)
    : SceneEffectsFactoryBase(levelData, variables),
      gameData_(gameData),
      levelData_(levelData),
      difficulty_(difficulty),
      variables_(variables) {}

EffectsFactory::~EffectsFactory() = default;

std::unique_ptr<SceneTools::SceneEffectBase> EffectsFactory::CreateEffect(SceneTools::SceneLayer& layer) {
    return SceneEffectsFactoryBase::CreateEffect(layer);
}

}  // namespace TheGame
