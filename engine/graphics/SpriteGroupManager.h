#pragma once

#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/ObjectManager.h"
#include "engine/graphics/SpriteGroup.h"

namespace CorvaneEngine {

// The registered sprite groups; rewrites all of them once a frame, before the model
// manager builds its render lists. Deletes the groups still registered when it goes.
// Made by the engine after the model manager.
class SpriteGroupManager : public ObjectManager<SpriteGroup>, public GlobalPointerHolder<SpriteGroupManager> {
public:
    SpriteGroupManager() = default;
    ~SpriteGroupManager() override = default;

    // UpdateVertices of every group, in list order.
    void Update();
};

}  // namespace CorvaneEngine
