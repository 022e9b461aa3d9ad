/*
 * Looks up a maker function by a layer's effect value and calls it with the resources and
 * variables this factory was given, both held as plain pointers. The map of makers is shared by
 * all factories, so a maker has to be registered before CreateEffect needs it.
 */
#include "scene/SceneEffectsFactoryBase.h"

#include "scene/SceneLayer.h"

namespace SceneTools {

std::map<std::string, SceneEffectsFactoryBase::EffectMaker>& SceneEffectsFactoryBase::Makers() {
    // Built on the first call, so code that registers during static initialisation finds the map
    // ready.
    static std::map<std::string, EffectMaker> makers;
    return makers;
}

void SceneEffectsFactoryBase::RegisterEffectMaker(const std::string& effectValue, EffectMaker maker) {
    Makers()[effectValue] = maker;
}

void SceneEffectsFactoryBase::UnregisterEffectMaker(const std::string& effectValue) { Makers().erase(effectValue); }

SceneEffectsFactoryBase::SceneEffectsFactoryBase(GameTools::DataKeeper* resources, SceneVariableManager* variables)
    : resources_(resources), variables_(variables) {}

SceneEffectsFactoryBase::~SceneEffectsFactoryBase() = default;

std::unique_ptr<SceneEffectBase> SceneEffectsFactoryBase::CreateEffect(SceneLayer& layer) {
    if (layer.GetElement() == nullptr) return nullptr;
    const char* value = layer.GetElement()->GetAttribute("effect");
    if (value == nullptr) return nullptr;
    const auto maker = Makers().find(value);
    // A null maker can be registered, so it is ruled out before the call.
    if (maker == Makers().end() || maker->second == nullptr) return nullptr;
    return maker->second(layer, resources_, variables_);
}

}  // namespace SceneTools
