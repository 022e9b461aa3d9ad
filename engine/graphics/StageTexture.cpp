/*
 * Removes a dying texture from the render system's state, if a render system still exists.
 */
#include "engine/graphics/StageTexture.h"

#include "engine/graphics/RenderSystem.h"

namespace CorvaneEngine {

StageTexture::~StageTexture() {
    if (RenderSystem* renderSystem = RenderSystem::Instance()) renderSystem->ForgetTexture(this);
}

}  // namespace CorvaneEngine
