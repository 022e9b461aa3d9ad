#pragma once

#include "engine/core/Color.h"
#include "engine/core/GlobalPointerHolder.h"

#include <memory>
#include <vector>

namespace CorvaneEngine {

class Light;

// The scene's ambient colour and lights: sent to the device once a frame, and the device's
// lighting switched for each model drawn. Nothing in the game adds a light, so what reaches
// the device is the ambient colour and the lighting switch.
class LightManager : public GlobalPointerHolder<LightManager> {
public:
    LightManager();
    virtual ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Once a frame: the ambient colour (sent only when it changed), then every light.
    void Apply();
    // Called for every model drawn with its lit flag.
    void SetLighting(bool on);

    Color ambientColor{0, 0, 0, 1};

private:
    std::vector<std::unique_ptr<Light>> lights_;
};

}  // namespace CorvaneEngine
