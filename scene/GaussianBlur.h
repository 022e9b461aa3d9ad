#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// A blurred copy of the screen behind the layer's other pictures. Scripts drive it through
// scene variables: a non-empty "_blur_capture" takes the frame the window shows, shrinks it
// to 512 × 256, blurs it with the radius (the layer's "radius", default 16, or the last
// "_blur_radius") and shows it over the visible GUI width and the full height; both are
// emptied once read. "_blur_active" is "1" while a picture is shown and empty once the
// layer hides. The window exists while the layer is visible.
class GaussianBlur : public SceneEffectBase {
public:
    static constexpr int32_t kDefaultRadius = 16;
    static constexpr int32_t kLargestRadius = 254;
    static constexpr uint32_t kPictureWidth = 512;
    static constexpr uint32_t kPictureHeight = 256;
    static constexpr const char* kTextureName = "GaussianBlur";

    GaussianBlur(SceneLayer& layer, GameTools::DataKeeper* resources, SceneVariableManager* variables);
    ~GaussianBlur() override;

    void Update(bool paused) override;

    // Blurs the colour channels of a 32-bit picture in place with a tent of the radius in
    // each direction (weights r + 1 - |i|, border pixels repeated): every channel becomes
    // floor(sum / (r + 1)²) and every alpha 255. A radius below 1 changes nothing. `scratch`
    // is reused from call to call.
    static void StackBlur(CorvaneEngine::Image& picture, int32_t radius, std::vector<uint32_t>& scratch);

    CorvaneEngine::GUIWindow* GetPictureWindow() const { return picture_.Window(); }
    CorvaneEngine::Image* GetTextureImage() const { return picture_.TextureImage(); }
    int32_t GetRadius() const { return radius_; }

private:
    void CreateImages();
    void RemoveImages();
    // Radii above the largest are held there, with a warning.
    void SetRadius(int64_t radius);
    // The window's frame into the capture image (red, green, blue, alpha); false, with the
    // error line written, when there is none to be had.
    bool CaptureScreen();
    void ShowCapture();

    bool created_ = false;
    SceneLayerEffectsWindow picture_;
    CorvaneEngine::GUIWindow* layerWindow_;
    std::string* captureValue_ = nullptr;
    std::string* radiusValue_ = nullptr;
    std::string* activeValue_ = nullptr;
    CorvaneEngine::Image capture_;
    CorvaneEngine::Image small_;
    std::vector<uint32_t> scratch_;
    int32_t radius_ = kDefaultRadius;
};

}  // namespace SceneTools
