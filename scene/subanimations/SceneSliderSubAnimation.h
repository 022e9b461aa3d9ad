#pragma once

#include "scene/subanimations/SceneSubAnimation.h"

namespace SceneTools {

class SceneLayerContainer;

// Configures a layer whose window is a slider: enabled, thumb ("toddler") and arrow
// buttons from other layers, the arrows' step, the track's ends, inversion, the tick count
// (at least 2) and the tick (below the count). A window of another class leaves the
// sub-animation inactive.
class SceneSliderSubAnimation : public SceneSubAnimation {
public:
    SceneSliderSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources, SceneVariableManager* variables,
                            SceneLayerContainer* layers);

    void Change(Node& element, float layerClock, float timeOffset, float delay) override;

private:
    SceneLayerContainer* layers_;
};

}  // namespace SceneTools
