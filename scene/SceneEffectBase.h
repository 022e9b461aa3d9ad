#pragma once

#include <cstdint>

namespace SceneTools {

// An effect a layer asks for (the layer element's `effect` attribute). The scene's effects
// manager owns it and updates it once per scene step. The base holds no data.
class SceneEffectBase {
public:
    SceneEffectBase() = default;
    virtual ~SceneEffectBase();
    SceneEffectBase(const SceneEffectBase&) = delete;
    SceneEffectBase& operator=(const SceneEffectBase&) = delete;

    // Once per scene step; paused is true when the scene's run state is not "running".
    virtual void Update(bool paused) = 0;
    // Hooks that do nothing here.
    virtual void OnFirstHook(int32_t) {}
    virtual void OnSecondHook(int32_t) {}
};

}  // namespace SceneTools
