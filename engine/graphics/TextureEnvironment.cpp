#include "engine/graphics/TextureEnvironment.h"

#include "engine/core/Config.h"
#include "engine/graphics/RenderSystem.h"

namespace CorvaneEngine {

TextureEnvironment CurrentTextureEnvironment() {
    const RenderSystem* renderSystem = RenderSystem::Instance();
    if (renderSystem == nullptr) return StandInTextureEnvironment();
    return TextureEnvironment{true, renderSystem->GetMaxTextureWidth(), renderSystem->GetMaxTextureHeight(),
                              renderSystem->GetTextureFormats()};
}

// One object lives for the whole program, and handing out a reference lets a change reach later
// calls of CurrentTextureEnvironment.
TextureEnvironment& StandInTextureEnvironment() {
    static TextureEnvironment environment;
    return environment;
}

bool UseMipMapping() {
    const Config* config = Config::Instance();
    const bool* value = config != nullptr ? config->GetEngineVariables()->useMipMapping : nullptr;
    return value == nullptr || *value;
}

bool ShowMipMaps() {
    const Config* config = Config::Instance();
    const bool* value = config != nullptr ? config->GetEngineVariables()->showMipMaps : nullptr;
    return value != nullptr && *value;
}

}  // namespace CorvaneEngine
