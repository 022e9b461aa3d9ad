#pragma once

#include <string>

#include "engine/core/Vector2.h"
#include "scene/SceneEffectBase.h"
#include "scene/SceneLayerEffectsWindow.h"

namespace CorvaneEngine {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {

class SceneLayer;

// A pupil that follows the pointer: its picture (the layer's "image") sits on a circle of
// the layer's "radius" (default 10) around the layer window's origin, on the pointer's side.
// The pupil is a window under the layer's window; it exists while the layer is visible and
// is made again, with its picture loaded again, when a hidden layer shows.
class Eye : public SceneEffectBase {
public:
    static constexpr float kDefaultRadius = 10.0f;

    // Fatal "Eye images incorrect!" when the layer names no image.
    Eye(SceneLayer& layer, GameTools::DataKeeper* resources);
    ~Eye() override;

    // Fatal "Eye image not found!" when the picture cannot be loaded.
    void Update(bool paused) override;

    CorvaneEngine::GUIWindow* GetPupilWindow() const { return pupil_.Window(); }
    float GetRadius() const { return radius_; }

private:
    void CreateImages();
    void RemovePupil();

    std::string imageName_;
    float radius_ = kDefaultRadius;
    CorvaneEngine::GUIWindow* layerWindow_;
    bool created_ = false;
    SceneLayerEffectsWindow pupil_;
    float pupilWidth_ = 0.0f;
    float pupilHeight_ = 0.0f;
    CorvaneEngine::Vector2 centre_;
};

}  // namespace SceneTools
