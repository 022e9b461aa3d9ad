#pragma once

#include <cstdint>
#include <string>

#include "engine/graphics/Image.h"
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
class SceneVariableManager;

// Covers the layer with an overlay and cuts a see-through hole into it: every frame the
// overlay is copied into the texture of a window under the layer's window and the alpha of
// the pixels under the hole is replaced by the hole picture.
//   mode 0 ("orpheuseye"): the overlay is the layer's "back_image" (a 32-bit picture), the
//     hole the layer's "hole_image", centred on the pointer;
//   mode 1 ("night"): an opaque black overlay of the GUI size raised to powers of two, the
//     hole as in mode 0;
//   mode 2 ("hole"): the black overlay with a round hole of the layer's "radius" (default
//     127), centred where the scene variable "_flashlight_position" last put it ("x,y");
//     "_flashlight_radius" gives a new radius. Both variables are emptied once read.
// Each flashlight shows a texture of its own. The pictures and the window exist while the
// layer is visible.
class Flashlight : public SceneEffectBase {
public:
    enum Mode : int32_t { kBackImage = 0, kNight = 1, kRoundHole = 2 };
    static constexpr float kDefaultRadius = 127.0f;

    Flashlight(int32_t mode, SceneLayer& layer, GameTools::DataKeeper* resources, SceneVariableManager* variables);
    ~Flashlight() override;

    // Fatal "Flashlight back image not found!" (missing, unreadable or not 32-bit) and
    // "Flashlight hole image not found!" when the pictures are made.
    void Update(bool paused) override;

    // The round hole of that radius: n × n bytes, n the power of two not below twice the
    // radius; 0 (see-through) at the centre growing with the square of the distance to 255
    // (opaque) at the radius and beyond.
    static void MakeRoundHole(float radius, CorvaneEngine::Image& hole);
    // Writes the hole picture's bytes as the alpha of the 32-bit picture's pixels under it,
    // the hole centred on (x, y) and cut to the picture.
    static void CutHole(const CorvaneEngine::Image& hole, float x, float y, CorvaneEngine::Image& target);

    CorvaneEngine::GUIWindow* GetOverlayWindow() const { return overlay_.Window(); }
    const CorvaneEngine::Image& GetHoleImage() const { return hole_; }
    CorvaneEngine::Image* GetTextureImage() const { return overlay_.TextureImage(); }
    const std::string& GetTextureName() const { return textureName_; }
    float GetRadius() const { return radius_; }
    float GetHoleX() const { return holeX_; }
    float GetHoleY() const { return holeY_; }

private:
    void CreateImages();
    void LoadBackImage();
    void MakeBlackOverlay();
    void LoadHoleImage();
    void RemoveImages();
    void ReadRadiusVariable();
    void ReadPositionVariable();

    int32_t mode_;
    std::string backImageName_;
    std::string holeImageName_;
    bool created_ = false;
    CorvaneEngine::Image back_;
    CorvaneEngine::Image hole_;
    SceneLayerEffectsWindow overlay_;
    CorvaneEngine::GUIWindow* layerWindow_;
    std::string* radiusValue_ = nullptr;
    std::string* positionValue_ = nullptr;
    float radius_ = kDefaultRadius;
    float holeX_ = 0.0f;
    float holeY_ = 0.0f;
    bool maskDirty_ = false;
    std::string textureName_;
};

}  // namespace SceneTools
