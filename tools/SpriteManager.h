#pragma once

#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/ObjectManager.h"

namespace GameTools {

class Sprite2D;

// The list of every live sprite, in the order they registered until the first removal, and
// the two passes sprites need each frame besides the GUI's own steps: the hit pass advances
// texture-pack frame animations and decides hover by the pixel masks; the update pass shows
// the current texture-pack or movement frame and applies the blend and filter switches.
// Sprites add themselves when they are built and remove themselves when they are deleted;
// the manager's destruction deletes those still listed, so it must go before the GUI manager.
class SpriteManager : public CorvaneEngine::GlobalPointerHolder<SpriteManager> {
public:
    SpriteManager();
    virtual ~SpriteManager();
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;

    // After the GUI manager's input step.
    void UpdateHitTests();
    // After the engine's update, before rendering.
    void Update();

    void Add(Sprite2D* sprite) { sprites_.Add(sprite); }
    // Whether the sprite was listed.
    bool Remove(Sprite2D* sprite) { return sprites_.Remove(sprite); }
    const CorvaneEngine::ObjectManager<Sprite2D>& GetSprites() const { return sprites_; }

private:
    CorvaneEngine::ObjectManager<Sprite2D> sprites_;
};

}  // namespace GameTools
