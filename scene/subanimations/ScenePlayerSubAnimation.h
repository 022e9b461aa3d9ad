#pragma once

#include "scene/subanimations/SceneSubAnimation.h"

namespace SceneTools {

// Sets the layer's scene-player state text ("open" or "close" drive a child scene hosted on
// the layer) from "scene_player_state", which may name a variable.
class ScenePlayerSubAnimation : public SceneSubAnimation {
public:
    using SceneSubAnimation::SceneSubAnimation;

    void Change(Node& element, float layerClock, float timeOffset, float delay) override;
};

}  // namespace SceneTools
