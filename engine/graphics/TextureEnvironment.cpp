#include "engine/graphics/TextureEnvironment.h"

namespace CorvaneEngine {

TextureEnvironment& CurrentTextureEnvironment() {
    static TextureEnvironment environment;
    return environment;
}

}  // namespace CorvaneEngine
