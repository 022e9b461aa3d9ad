/*
 * Passes lighting settings to the render system, when there is one, and refreshes the lights.
 */
#include "engine/graphics/LightManager.h"

#include "engine/graphics/Light.h"
#include "engine/graphics/RenderSystem.h"

namespace CorvaneEngine {

LightManager::LightManager() = default;

// Defined here because destroying lights_ needs the full Light type.
LightManager::~LightManager() = default;

void LightManager::Apply() {
    if (RenderSystem* renderSystem = RenderSystem::Instance()) renderSystem->SetAmbientColor(ambientColor);
    for (const std::unique_ptr<Light>& light : lights_) light->Refresh();
}

void LightManager::SetLighting(bool on) {
    if (RenderSystem* renderSystem = RenderSystem::Instance()) renderSystem->SetLighting(on);
}

}  // namespace CorvaneEngine
