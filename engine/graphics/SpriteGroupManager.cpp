/*
 * Runs the vertex update of the registered sprite groups.
 */
#include "engine/graphics/SpriteGroupManager.h"

namespace CorvaneEngine {

void SpriteGroupManager::Update() {
    for (SpriteGroup* group : *this) group->UpdateVertices();
}

}  // namespace CorvaneEngine
