/*
 * Picks the effect object for a scene layer from the attributes of the layer's element. "sparkles"
 * is tested first and wins over "effect", which goes to the base factory. The constructor's
 * pointers are kept as they are, so what they point to must outlive the factory.
 */
#include "game/play/EffectsFactory.h"

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "game/play/Sparkles.h"
#include "scene/SceneEffectBase.h"
#include "scene/SceneLayer.h"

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
    SceneTools::SceneLayer::Node* element = layer.GetElement();
    if (element == nullptr) return nullptr;
    if (element->GetAttribute("sparkles") != nullptr) {
        return std::make_unique<Sparkles>(difficulty_, layer, gameData_, variables_);
    }
    // Tested before the base factory is asked, so that a layer with neither attribute is not
    // logged as an unknown effect.
    if (element->GetAttribute("effect") == nullptr) return nullptr;
    std::unique_ptr<SceneTools::SceneEffectBase> effect = SceneEffectsFactoryBase::CreateEffect(layer);
    if (effect == nullptr) {
        CorvaneEngine::LogError(u"Layer '" + CorvaneEngine::ToWideString(layer.GetPath()) +
                                u"' defines unknown effect!");
    }
    return effect;
}

}  // namespace TheGame
