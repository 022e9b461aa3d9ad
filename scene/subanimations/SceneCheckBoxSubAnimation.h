#pragma once

#include "scene/subanimations/SceneButtonSubAnimation.h"

namespace SceneTools {

// The button part first, then "checked" on a layer whose window is a check box.
class SceneCheckBoxSubAnimation : public SceneButtonSubAnimation {
public:
    using SceneButtonSubAnimation::SceneButtonSubAnimation;

    void Change(Node& element, float layerClock, float timeOffset, float delay) override;
};

}  // namespace SceneTools
