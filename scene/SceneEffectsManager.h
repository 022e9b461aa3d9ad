#pragma once

#include <map>
#include <memory>
#include <string>

#include "scene/SceneEffectBase.h"

namespace SceneTools {

// The effects of one scene under their keys, owned. Effects of one key keep their
// insertion order; updates run in key order.
class SceneEffectsManager {
public:
    using Effects = std::multimap<std::string, std::unique_ptr<SceneEffectBase>>;

    SceneEffectsManager() = default;
    virtual ~SceneEffectsManager();
    SceneEffectsManager(const SceneEffectsManager&) = delete;
    SceneEffectsManager& operator=(const SceneEffectsManager&) = delete;

    void AddEffect(const std::string& key, std::unique_ptr<SceneEffectBase> effect);
    void Update(bool paused);

    const Effects& GetEffects() const { return effects_; }

private:
    Effects effects_;
};

}  // namespace SceneTools
