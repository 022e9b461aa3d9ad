/*
 * Owns a scene's effects and steps them; AddEffect drops null, so Update can call each stored
 * effect without a check.
 */
#include "scene/SceneEffectsManager.h"

namespace SceneTools {

SceneEffectsManager::~SceneEffectsManager() = default;

void SceneEffectsManager::AddEffect(const std::string& key, std::unique_ptr<SceneEffectBase> effect) {
    if (effect != nullptr) effects_.emplace(key, std::move(effect));
}

void SceneEffectsManager::Update(bool paused) {
    for (auto& [key, effect] : effects_) effect->Update(paused);
}

}  // namespace SceneTools
