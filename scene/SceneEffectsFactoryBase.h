#pragma once

#include <map>
#include <memory>
#include <string>

#include "scene/SceneEffectBase.h"

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {

class SceneLayer;
class SceneVariableManager;

// Makes the effect a layer asks for by the exact value of its element's `effect`
// attribute. Makers are registered by value in one process-wide registry: libraries above
// scene/ (particles/) register theirs at start-up, the layer effects are registered by
// scene/. A value without a maker makes no effect. The game derives its own factory and
// falls back on this one.
class SceneEffectsFactoryBase {
public:
    using EffectMaker = std::unique_ptr<SceneEffectBase> (*)(SceneLayer& layer, GameTools::DataKeeper* resources,
                                                             SceneVariableManager* variables);

    // Replaces an earlier maker of the value.
    static void RegisterEffectMaker(const std::string& effectValue, EffectMaker maker);
    static void UnregisterEffectMaker(const std::string& effectValue);

    SceneEffectsFactoryBase(GameTools::DataKeeper* resources, SceneVariableManager* variables);
    virtual ~SceneEffectsFactoryBase();
    SceneEffectsFactoryBase(const SceneEffectsFactoryBase&) = delete;
    SceneEffectsFactoryBase& operator=(const SceneEffectsFactoryBase&) = delete;

    // The effect of the layer's `effect` value; null when absent or unknown. The caller
    // owns it.
    virtual std::unique_ptr<SceneEffectBase> CreateEffect(SceneLayer& layer);

    GameTools::DataKeeper* GetResources() const { return resources_; }
    SceneVariableManager* GetVariables() const { return variables_; }

private:
    static std::map<std::string, EffectMaker>& Makers();

    GameTools::DataKeeper* resources_;
    SceneVariableManager* variables_;
};

}  // namespace SceneTools
