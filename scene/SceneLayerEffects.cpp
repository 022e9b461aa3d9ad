/*
 * Binds effect names to small maker functions that share one signature, so that an effect can be
 * built from its name alone. Each maker passes on the arguments its effect takes and hands the new
 * object's ownership to the caller.
 */
#include "scene/SceneLayerEffects.h"

#include <memory>

#include "scene/Eye.h"
#include "scene/Flashlight.h"
#include "scene/GaussianBlur.h"
#include "scene/SceneEffectsFactoryBase.h"

namespace SceneTools {

namespace {

std::unique_ptr<SceneEffectBase> MakeEye(SceneLayer& layer, GameTools::DataKeeper* resources, SceneVariableManager*) {
    return std::make_unique<Eye>(layer, resources);
}

// The mode is a template argument because a plain function pointer cannot carry a value: each
// instantiation is a function of its own with the common signature, and one body serves three
// names.
template <int32_t Mode>
std::unique_ptr<SceneEffectBase> MakeFlashlight(SceneLayer& layer, GameTools::DataKeeper* resources,
                                                SceneVariableManager* variables) {
    return std::make_unique<Flashlight>(Mode, layer, resources, variables);
}

std::unique_ptr<SceneEffectBase> MakeBlur(SceneLayer& layer, GameTools::DataKeeper* resources,
                                          SceneVariableManager* variables) {
    return std::make_unique<GaussianBlur>(layer, resources, variables);
}

}  // namespace

void RegisterLayerEffects() {
    SceneEffectsFactoryBase::RegisterEffectMaker("eye", &MakeEye);
    SceneEffectsFactoryBase::RegisterEffectMaker("orpheuseye", &MakeFlashlight<Flashlight::kBackImage>);
    SceneEffectsFactoryBase::RegisterEffectMaker("night", &MakeFlashlight<Flashlight::kNight>);
    SceneEffectsFactoryBase::RegisterEffectMaker("hole", &MakeFlashlight<Flashlight::kRoundHole>);
    SceneEffectsFactoryBase::RegisterEffectMaker("blur", &MakeBlur);
}

}  // namespace SceneTools
