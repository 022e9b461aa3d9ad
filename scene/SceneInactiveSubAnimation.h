#pragma once

#include "scene/SceneSubAnimation.h"

namespace SceneTools {

// Stands in the slot of a kind whose behaviour this build does not have yet: it stays
// inactive, ignores changes and saves the plain state block.
class SceneInactiveSubAnimation : public SceneSubAnimation {
public:
    using SceneSubAnimation::SceneSubAnimation;

    void Change(Node& element, float layerClock, float timeOffset, float delay) override;
};

}  // namespace SceneTools
