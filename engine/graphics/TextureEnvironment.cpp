#include "engine/graphics/TextureEnvironment.h"

#include "engine/core/Config.h"

namespace CorvaneEngine {

TextureEnvironment& CurrentTextureEnvironment() {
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
