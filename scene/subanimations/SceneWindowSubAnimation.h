#pragma once

#include "scene/subanimations/SceneSubAnimation.h"

namespace SceneTools {

// Sets properties of the layer's window and of the layer at once, in this order: enabled,
// position, cursor, height (the draw-order offset), scale and flip (mirrored only when it
// differs from the sprite's flag). Every value may name a variable.
class SceneWindowSubAnimation : public SceneSubAnimation {
public:
    using SceneSubAnimation::SceneSubAnimation;

    void Change(Node& element, float layerClock, float timeOffset, float delay) override;
};

}  // namespace SceneTools
