#pragma once

#include "scene/subanimations/SceneSubAnimation.h"

namespace CorvaneEngine {
class GUIButton;
}

namespace SceneTools {

class SceneLayerContainer;

// Configures a layer whose window is a button: "selection" names a layer whose window
// becomes the button's hover source (that layer's owner becomes this layer). A window of
// another class leaves the sub-animation inactive.
class SceneButtonSubAnimation : public SceneSubAnimation {
public:
    SceneButtonSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources, SceneVariableManager* variables,
                            SceneLayerContainer* layers);

    void Change(Node& element, float layerClock, float timeOffset, float delay) override;

protected:
    SceneLayerContainer& GetLayers() const { return *layers_; }
    // The layer's window as a button, or null.
    CorvaneEngine::GUIButton* GetButton() const;

private:
    SceneLayerContainer* layers_;
};

}  // namespace SceneTools
