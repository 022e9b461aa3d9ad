/*
 * Shows a blurred still of the screen behind a layer, taken on request. A visible Update creates a
 * blank picture window, then waits for text in "_blur_capture"; that triggers a screen read, a
 * shrink to a small fixed size, a blur and an upload. "_blur_active" becomes "1" once the request
 * has been handled and is emptied when the picture is removed. Requests made while the layer is
 * hidden stay pending until it shows.
 */
#include "scene/GaussianBlur.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsLog.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/TexturePixels.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayer.h"
#include "scene/SceneVariableManager.h"

namespace SceneTools {

namespace {

// floor(v / divisor) for every v below 2^24 by one multiplication: the multiplier is
// 2^40 / divisor rounded up, and v × (its excess) stays below 2^40 for divisors below 2^16.
class Divider {
public:
    // Exact only within the stated limits, so kLargestRadius must keep (radius + 1)² below 2^16,
    // that is, at most 254. The largest sum is then 255 × 255² = 16581375, still below 2^24.
    explicit Divider(uint32_t divisor) : multiplier_((uint64_t{1} << 40) / divisor + 1) {}
    uint8_t operator()(uint32_t value) const { return static_cast<uint8_t>((value * multiplier_) >> 40); }

private:
    uint64_t multiplier_;
};

// One line of `count` pixels, `step` bytes apart: the tent-weighted sums of each colour
// channel over the 2r + 1 pixels around each one, the border pixels repeated beyond the ends.
// The line is first copied to `padded`, so the results can go back in place.
void BlurLine(uint8_t* line, size_t count, size_t step, int32_t radius, const Divider& divide,
              std::vector<uint32_t>& padded) {
    const size_t r = static_cast<size_t>(radius);
    // The window covers 2r + 1 entries, and the extra one is what the last pixel's slide reads as
    // incoming. The buffer only grows, so one allocation serves many lines.
    const size_t paddedCount = count + 2 * r + 1;
    if (padded.size() < paddedCount * 3) padded.resize(paddedCount * 3);
    for (size_t i = 0; i < paddedCount; ++i) {
        // Maps a padded index back to the line and holds it at both ends. With r = 1 and three
        // pixels, entries 0 to 5 read pixels 0, 0, 1, 2, 2, 2. The count must be at least 1, or
        // count - 1 wraps.
        const size_t source = std::min(i > r ? i - r : 0, count - 1) * step;
        for (size_t c = 0; c < 3; ++c) padded[i * 3 + c] = line[source + c];
    }
    uint32_t sum[3] = {0, 0, 0}, sumIn[3] = {0, 0, 0}, sumOut[3] = {0, 0, 0};
    for (size_t i = 0; i <= 2 * r; ++i) {
        // Weights rise to r + 1 at the centre and fall again: 1, 2, 3, 2, 1 for r = 2. sumOut
        // holds the plain sum up to and including the centre, sumIn the part after it.
        const auto weight = static_cast<uint32_t>(i <= r ? i + 1 : 2 * r + 1 - i);
        for (size_t c = 0; c < 3; ++c) {
            const uint32_t value = padded[i * 3 + c];
            sum[c] += weight * value;
            (i <= r ? sumOut : sumIn)[c] += value;
        }
    }
    for (size_t x = 0; x < count; ++x) {
        uint8_t* out = line + x * step;
        const uint32_t* outgoing = &padded[x * 3];
        const uint32_t* incoming = &padded[(x + 2 * r + 1) * 3];
        const uint32_t* nextCentre = &padded[(x + r + 1) * 3];
        for (size_t c = 0; c < 3; ++c) {
            out[c] = divide(sum[c]);
            // Sliding by one pixel lowers the weight of everything in sumOut by one and raises
            // that of everything in sumIn by one, so the cost per pixel does not depend on the
            // radius. The order matters: sumOut is subtracted before it changes, sumIn added after
            // it gains the incoming pixel. For values 0, 100, 0 and r = 1 the sums run 100, 200,
            // 100, giving 25, 50, 25.
            sum[c] -= sumOut[c];
            sumOut[c] -= outgoing[c];
            sumIn[c] += incoming[c];
            sum[c] += sumIn[c];
            sumOut[c] += nextCentre[c];
            sumIn[c] -= nextCentre[c];
        }
        out[3] = 255;
    }
}

// The text's leading integer (0 when there is none), held within 32 bits.
int64_t ReadInteger(const char* text) {
    return std::clamp<long long>(std::strtoll(text, nullptr, 10), INT32_MIN, INT32_MAX);
}

}  // namespace

GaussianBlur::GaussianBlur(SceneLayer& layer, GameTools::DataKeeper*, SceneVariableManager* variables)
    : layerWindow_(layer.GetWindow()) {
    if (const char* radius = layer.GetElement()->GetAttribute("radius")) {
        SetRadius(ReadInteger(radius));
    }
    if (variables != nullptr) {
        captureValue_ = &variables->GetOrCreateVariable("_blur_capture");
        radiusValue_ = &variables->GetOrCreateVariable("_blur_radius");
        activeValue_ = &variables->GetOrCreateVariable("_blur_active");
    }
}

// Removal also empties "_blur_active", so the variable's string must still exist at this point.
GaussianBlur::~GaussianBlur() {
    if (created_) RemoveImages();
}

// Only the upper end is limited. Zero and negative values are stored as they are, and StackBlur
// then leaves the capture unblurred.
void GaussianBlur::SetRadius(int64_t radius) {
    if (radius > kLargestRadius) {
        CorvaneEngine::LogWarning(u"Blur radius " + CorvaneEngine::ToWideString(std::to_string(radius)) +
                                  u" is too large: " + CorvaneEngine::ToWideString(std::to_string(kLargestRadius)) +
                                  u" is used");
        radius = kLargestRadius;
    }
    radius_ = static_cast<int32_t>(radius);
}

void GaussianBlur::CreateImages() {
    capture_.Clear();
    auto blank = std::make_unique<CorvaneEngine::Image>();
    if (!blank->Create(kPictureWidth, kPictureHeight, 32, true, 0, CorvaneEngine::TexturePixels::kPixelFormatBGRA)) {
        return;
    }
    // Zeroes the alpha too, so the window starts out transparent until a capture fills it.
    std::memset(blank->GetPixels(), 0, static_cast<size_t>(blank->GetByteSize()));
    const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (gui == nullptr) return;
    const CorvaneEngine::Camera* camera = gui->GetCamera();
    const float left = gui->GetVisibleLeft();
    const CorvaneEngine::Vector2 size{gui->GetVisibleRight() - left, camera != nullptr ? camera->viewHeight : 0.0f};
    created_ = picture_.Create(layerWindow_, CorvaneEngine::Vector2{left, 0.0f}, size, kTextureName, std::move(blank));
}

void GaussianBlur::RemoveImages() {
    capture_.Clear();
    picture_.Remove();
    created_ = false;
    if (activeValue_ != nullptr) activeValue_->clear();
}

bool GaussianBlur::CaptureScreen() {
    const CorvaneEngine::Window* window = CorvaneEngine::Window::Instance();
    CorvaneEngine::RenderSystem* renderSystem = CorvaneEngine::RenderSystem::Instance();
    if (window == nullptr || renderSystem == nullptr ||
        !renderSystem->ReadPresentedFrame(window->GetModeWidth(), window->GetModeHeight(), capture_)) {
        CorvaneEngine::LogError(u"Failed to print image from screen");
        return false;
    }
    capture_.SwapRedBlue();
    return true;
}

void GaussianBlur::ShowCapture() {
    // Shrinking comes first, so the radius counts pixels of the small picture and the blur costs
    // the same at any screen size.
    small_.ResizeFrom(capture_, kPictureWidth, kPictureHeight);
    StackBlur(small_, radius_, scratch_);
    // Undoes the swap made in CaptureScreen, so the two must be changed together. The blur treats
    // the three colours alike and does not depend on their order.
    small_.SwapRedBlue();
    CorvaneEngine::Image* texture = picture_.TextureImageOfSize(kPictureWidth, kPictureHeight);
    if (texture == nullptr || small_.GetByteSize() != texture->GetByteSize()) return;
    std::memcpy(texture->GetPixels(), small_.GetPixels(), static_cast<size_t>(small_.GetByteSize()));
    picture_.Upload();
}

void GaussianBlur::Update(bool) {
    if (layerWindow_ == nullptr) return;
    if (layerWindow_->GetEffectiveAlpha() < CorvaneEngine::GUIWindow::kAlphaThreshold) {
        if (created_) RemoveImages();
        return;
    }
    if (!created_) CreateImages();
    if (!created_) return;
    // Read before the capture request, so a radius and a request set together take effect
    // together. A new radius alone does not blur the shown picture again.
    if (radiusValue_ != nullptr && !radiusValue_->empty()) {
        SetRadius(ReadInteger(radiusValue_->c_str()));
        radiusValue_->clear();
    }
    if (captureValue_ == nullptr || captureValue_->empty()) return;
    captureValue_->clear();
    // A failed capture leaves the last picture on show.
    if (CaptureScreen()) ShowCapture();
    if (activeValue_ != nullptr) *activeValue_ = "1";
}

// Blurs all rows in place, then all columns of that result, which together give the
// two-dimensional tent. Rows step 4 bytes between pixels, columns a whole row. With a radius of 1
// or more the picture also comes out fully opaque.
void GaussianBlur::StackBlur(CorvaneEngine::Image& picture, int32_t radius, std::vector<uint32_t>& scratch) {
    if (radius < 1 || !picture.HasPixels() || picture.GetBits() != 32) return;
    const uint32_t width = picture.GetWidth();
    const uint32_t height = picture.GetHeight();
    if (width == 0 || height == 0) return;
    radius = std::min(radius, kLargestRadius);
    // The tent's weights add up to (radius + 1)², for example 1 + 2 + 3 + 2 + 1 = 9 for radius 2,
    // so an even area keeps its colour.
    const Divider divide(static_cast<uint32_t>((radius + 1) * (radius + 1)));
    for (uint32_t row = 0; row < height; ++row) BlurLine(picture.Row(row), width, 4, radius, divide, scratch);
    for (uint32_t column = 0; column < width; ++column) {
        BlurLine(picture.GetPixels() + static_cast<size_t>(column) * 4, height, picture.RowBytes(), radius, divide,
                 scratch);
    }
}

}  // namespace SceneTools
