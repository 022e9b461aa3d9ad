/*
 * Darkens a layer with an overlay and opens a hole in its alpha channel. The constructor reads the
 * settings for the mode, and the first visible Update builds two pictures: back_, the untouched
 * overlay, and hole_, one alpha byte per pixel. Each further step starts from back_, cuts hole_
 * into the texture's copy at the current position and uploads the result. Hiding the layer drops
 * the pictures but keeps the radius and position, so the hole returns as it was.
 */
#include "scene/Flashlight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/TextureImage.h"
#include "engine/graphics/TexturePixels.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayer.h"
#include "scene/SceneVariableManager.h"
#include "tools/NumberLists.h"

namespace SceneTools {

namespace {

constexpr uint32_t kLargestHoleSide = 32768;
// Numbers the flashlights, so that each shows a texture of its own.
uint32_t nextFlashlightNumber = 1;

// The floating-point root is only a first guess; the two loops correct it to the exact floor. The
// value must stay clear of the 32-bit limit, where (root + 1) squared would wrap. MakeRoundHole
// passes at most 2 × 16384², which is 2^29.
uint32_t IntegerSquareRoot(uint32_t value) {
    auto root = static_cast<uint32_t>(std::sqrt(static_cast<double>(value)));
    while (root > 0 && root * root > value) --root;
    while ((root + 1) * (root + 1) <= value) ++root;
    return root;
}

// Truncated toward zero; numbers beyond any picture (and NaN) are held at a far but safe value.
int64_t TruncateCoordinate(float value) {
    constexpr float kFar = 1.0e9f;
    if (std::isnan(value)) return 0;
    return static_cast<int64_t>(std::clamp(value, -kFar, kFar));
}

}  // namespace

// The variable pointers are kept and used on later updates, so the manager must keep those strings
// in place while the flashlight lives. Without a manager, a round hole stays at (0, 0) with its
// first radius.
Flashlight::Flashlight(int32_t mode, SceneLayer& layer, GameTools::DataKeeper*, SceneVariableManager* variables)
    : mode_(mode), layerWindow_(layer.GetWindow()) {
    SceneLayer::Node& element = *layer.GetElement();
    if (mode_ == kBackImage) element.ReadStringAttribute("back_image", backImageName_);
    if (mode_ != kRoundHole) element.ReadStringAttribute("hole_image", holeImageName_);
    if (mode_ == kRoundHole) {
        if (const char* radius = element.GetAttribute("radius")) CorvaneEngine::StringToFloat(radius, radius_);
    }
    if (variables != nullptr) {
        radiusValue_ = &variables->GetOrCreateVariable("_flashlight_radius");
        positionValue_ = &variables->GetOrCreateVariable("_flashlight_position");
    }
    textureName_ = backImageName_ + "#flashlight" + CorvaneEngine::UIntToString(nextFlashlightNumber++);
}

Flashlight::~Flashlight() = default;

void Flashlight::LoadBackImage() {
    // Other depths are refused because the overlay is copied byte for byte into a 32-bit texture
    // and CutHole steps four bytes per pixel.
    if (!back_.Load(backImageName_) || !back_.HasPixels() || back_.GetBits() != 32) {
        back_.Clear();
        CorvaneEngine::RaiseFatalError(u"Flashlight back image not found!");
    }
}

void Flashlight::MakeBlackOverlay() {
    const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    const CorvaneEngine::Camera* camera = gui != nullptr ? gui->GetCamera() : nullptr;
    const float width = camera != nullptr ? camera->viewWidth : 1.0f;
    const float height = camera != nullptr ? camera->viewHeight : 1.0f;
    // A 1024 by 768 view gives a 1024 by 1024 overlay, and a missing camera gives 1 by 1. Negative
    // sizes are raised to 0 first, since converting them to unsigned is undefined.
    if (!back_.Create(CorvaneEngine::TextureImage::NextPowerOfTwo(static_cast<uint32_t>(std::max(width, 0.0f))),
                      CorvaneEngine::TextureImage::NextPowerOfTwo(static_cast<uint32_t>(std::max(height, 0.0f))), 32)) {
        return;
    }
    back_.Fill(0.0f, 0.0f, 0.0f, 1.0f);
}

void Flashlight::LoadHoleImage() {
    if (!hole_.Load(holeImageName_) || !hole_.HasPixels()) {
        hole_.Clear();
        CorvaneEngine::RaiseFatalError(u"Flashlight hole image not found!");
    }
    // CutHole takes one byte per pixel as the alpha and does nothing with a hole of another depth.
    if (hole_.GetBits() != 8) hole_.ConvertFormat(8);
}

void Flashlight::CreateImages() {
    if (mode_ == kBackImage) {
        LoadBackImage();
    } else {
        MakeBlackOverlay();
    }
    if (mode_ == kRoundHole) {
        MakeRoundHole(radius_, hole_);
        maskDirty_ = false;
    } else {
        LoadHoleImage();
    }
    // Done once per build, so the copy below and those Update makes each frame already have the
    // texture's BGRA order. A retry after a failure makes back_ anew, so the swap is not applied
    // twice.
    back_.SwapRedBlue();
    auto picture = std::make_unique<CorvaneEngine::Image>();
    if (!picture->Create(back_.GetWidth(), back_.GetHeight(), 32, true, 0,
                         CorvaneEngine::TexturePixels::kPixelFormatBGRA)) {
        return;
    }
    std::memcpy(picture->GetPixels(), back_.GetPixels(), static_cast<size_t>(back_.GetByteSize()));
    const CorvaneEngine::Vector2 size{static_cast<float>(back_.GetWidth()), static_cast<float>(back_.GetHeight())};
    created_ =
        overlay_.Create(layerWindow_, CorvaneEngine::Vector2{0.0f, 0.0f}, size, textureName_, std::move(picture));
}

void Flashlight::RemoveImages() {
    back_.Clear();
    hole_.Clear();
    overlay_.Remove();
    created_ = false;
}

void Flashlight::ReadRadiusVariable() {
    if (radiusValue_ == nullptr || radiusValue_->empty()) return;
    float radius = 0.0f;
    CorvaneEngine::StringToFloat(*radiusValue_, radius);
    // An unchanged radius skips the costly rebuild of the mask, even if the variable is written
    // every frame. A value written while the layer is hidden waits there until the next visible
    // update.
    if (radius != radius_) {
        radius_ = radius;
        maskDirty_ = true;
    }
    radiusValue_->clear();
}

void Flashlight::ReadPositionVariable() {
    if (positionValue_ == nullptr || positionValue_->empty()) return;
    // Starts from zeros rather than the last position, so old coordinates do not carry over into
    // the new ones.
    std::array<float, 2> position{0.0f, 0.0f};
    GameTools::ParseFloatList(*positionValue_, position);
    holeX_ = position[0];
    holeY_ = position[1];
    positionValue_->clear();
}

void Flashlight::Update(bool) {
    if (layerWindow_ == nullptr) return;
    if (layerWindow_->GetEffectiveAlpha() < CorvaneEngine::GUIWindow::kAlphaThreshold) {
        RemoveImages();
        return;
    }
    if (!created_) CreateImages();
    if (!created_) return;
    if (mode_ == kRoundHole) {
        ReadRadiusVariable();
        if (maskDirty_) {
            MakeRoundHole(radius_, hole_);
            maskDirty_ = false;
        }
    }
    CorvaneEngine::Image* texture = overlay_.TextureImageOfSize(back_.GetWidth(), back_.GetHeight());
    if (texture == nullptr) return;
    // The whole overlay is restored before each cut; otherwise the holes of earlier frames would
    // stay open as the position moves.
    std::memcpy(texture->GetPixels(), back_.GetPixels(), static_cast<size_t>(back_.GetByteSize()));
    if (mode_ == kRoundHole) {
        ReadPositionVariable();
    } else if (const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance()) {
        const CorvaneEngine::Vector2 pointer = gui->GetMousePosition();
        holeX_ = pointer.x;
        holeY_ = pointer.y;
    }
    CutHole(hole_, holeX_, holeY_, *texture);
    overlay_.Upload();
}

// Radius 127 doubles to 254 and gives a side of 256 with the centre at pixel 128. A pixel 64 away
// has q = 64 / 127, whose square times 255 is 64.8, stored as 64. A radius below 1, or NaN, leaves
// d below 1 and makes the whole mask opaque, so there is no hole. The side is capped at 32768, so
// a larger radius meets the mask's edge before reaching full opacity.
void Flashlight::MakeRoundHole(float radius, CorvaneEngine::Image& hole) {
    const float doubled = 2.0f * radius;
    const auto span = doubled > static_cast<float>(kLargestHoleSide) ? kLargestHoleSide
                      : doubled >= 1.0f                              ? static_cast<uint32_t>(doubled)
                                                                     : 1u;
    const uint32_t side = CorvaneEngine::TextureImage::NextPowerOfTwo(span);
    if (!hole.Create(side, side, 8)) return;
    constexpr int64_t kLargestRadius = kLargestHoleSide;
    const int64_t d = std::clamp<int64_t>(TruncateCoordinate(radius), -kLargestRadius, kLargestRadius);
    const float k = d >= 1 ? 1.0f / static_cast<float>(d) : 0.0f;
    const int64_t half = side / 2;
    for (uint32_t row = 0; row < side; ++row) {
        uint8_t* out = hole.Row(row);
        const int64_t dy = static_cast<int64_t>(row) - half;
        for (uint32_t column = 0; column < side; ++column) {
            const int64_t dx = static_cast<int64_t>(column) - half;
            // Computed in 64 bits, as is d * d, which reaches 2^30 at the largest radius.
            // Comparing squares avoids taking a root for pixels outside the circle.
            const int64_t s = dx * dx + dy * dy;
            if (d < 1 || s >= d * d) {
                out[column] = 255;
                continue;
            }
            const float q = k * static_cast<float>(IntegerSquareRoot(static_cast<uint32_t>(s)));
            const float squared = q * q;
            out[column] = static_cast<uint8_t>(std::clamp(static_cast<int32_t>(squared * 255.0f), 0, 255));
        }
    }
}

void Flashlight::CutHole(const CorvaneEngine::Image& hole, float x, float y, CorvaneEngine::Image& target) {
    if (!hole.HasPixels() || hole.GetBits() != 8 || !target.HasPixels() || target.GetBits() != 32) return;
    // The hole's centre pixel, as the picture's integer halves.
    const auto halfWidth = static_cast<float>(hole.GetWidth() / 2);
    const auto halfHeight = static_cast<float>(hole.GetHeight() / 2);
    // A hole 256 wide centred on x = 100 spans columns -28 to 228, so writing starts at target
    // column 0 and reading at hole byte 28. The right and bottom edges are exclusive. Edges are
    // truncated toward zero, so a fractional position can narrow the span by a pixel, and a hole
    // entirely off the picture writes nothing.
    const int64_t left = TruncateCoordinate(x - halfWidth);
    const int64_t top = TruncateCoordinate(y - halfHeight);
    const int64_t right = TruncateCoordinate(x + halfWidth);
    const int64_t bottom = TruncateCoordinate(y + halfHeight);
    const int64_t firstColumn = std::max<int64_t>(left, 0);
    const int64_t firstRow = std::max<int64_t>(top, 0);
    const int64_t endColumn = std::min<int64_t>(right, target.GetWidth());
    const int64_t endRow = std::min<int64_t>(bottom, target.GetHeight());
    for (int64_t row = firstRow; row < endRow; ++row) {
        const uint8_t* in = hole.Row(static_cast<uint32_t>(row - top)) + (firstColumn - left);
        // Alpha is the fourth byte of a pixel. It is replaced, not multiplied, so a transparent
        // spot of the back image turns opaque where the hole byte is 255.
        uint8_t* out = target.Row(static_cast<uint32_t>(row)) + firstColumn * 4 + 3;
        for (int64_t column = firstColumn; column < endColumn; ++column, out += 4) *out = *in++;
    }
}

}  // namespace SceneTools
