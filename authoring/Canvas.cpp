/*
 * Blends single pixels in premultiplied floats and converts the result to bytes at the end.
 * Premultiplying makes the blends plain weighted sums; Get divides by alpha to give the straight
 * colour back, and ToImage reads through Get. Over, Atop and Erase index the buffer directly, so
 * their coordinates must already be inside the canvas, as those from ForEachPixel are.
 */
#include "authoring/Canvas.h"

#include <stdexcept>

#include "engine/graphics/Image.h"

namespace Authoring {

Rgba Mix(const Rgba& from, const Rgba& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Rgba Scaled(const Rgba& colour, float factor) {
    return {colour.r * factor, colour.g * factor, colour.b * factor, colour.a};
}

Canvas::Canvas(uint32_t width, uint32_t height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0.0f) {
    // Get relies on this: its clamp needs an upper bound of at least 0.
    if (width == 0 || height == 0) throw std::invalid_argument("a canvas needs a width and a height");
}

Rgba Canvas::Get(int x, int y) const {
    x = std::clamp(x, 0, static_cast<int>(width_) - 1);
    y = std::clamp(y, 0, static_cast<int>(height_) - 1);
    const float* p = &pixels_[Index(x, y)];
    // An unpainted pixel has no colour to recover, and its alpha would make the division below one
    // by zero.
    if (p[3] <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void Canvas::Over(int x, int y, const Rgba& colour, float coverage) {
    const float alpha = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    if (alpha <= 0.0f) return;
    float* p = &pixels_[Index(x, y)];
    // Half-covering opaque blue with opaque red gives (0.5, 0, 0.5) and an alpha of 0.5 + 1 * 0.5
    // = 1.
    const float keep = 1.0f - alpha;
    p[0] = colour.r * alpha + p[0] * keep;
    p[1] = colour.g * alpha + p[1] * keep;
    p[2] = colour.b * alpha + p[2] * keep;
    p[3] = alpha + p[3] * keep;
}

void Canvas::Atop(int x, int y, const Rgba& colour, float coverage) {
    const float alpha = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    float* p = &pixels_[Index(x, y)];
    if (alpha <= 0.0f || p[3] <= 0.0f) return;
    const float keep = 1.0f - alpha;
    // The extra factor p[3] keeps the pixel premultiplied: full coverage at alpha 0.5 stores half
    // the colour, which Get turns back into the whole one.
    p[0] = colour.r * alpha * p[3] + p[0] * keep;
    p[1] = colour.g * alpha * p[3] + p[1] * keep;
    p[2] = colour.b * alpha * p[3] + p[2] * keep;
}

void Canvas::Erase(int x, int y, float coverage) {
    float* p = &pixels_[Index(x, y)];
    const float keep = 1.0f - std::clamp(coverage, 0.0f, 1.0f);
    // Scaling all four together lowers the alpha without shifting the straight colour.
    for (int i = 0; i < 4; ++i) p[i] *= keep;
}

void Canvas::ToImage(bool withAlpha, CorvaneEngine::Image& image) const {
    const uint32_t bytesPerPixel = withAlpha ? 4 : 3;
    if (!image.Create(width_, height_, bytesPerPixel * 8)) throw std::runtime_error("picture too large");
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): the clamped value is never negative, so adding a half rounds.
    auto toByte = [](float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (uint32_t y = 0; y < height_; ++y) {
        uint8_t* row = image.Row(height_ - 1 - y);
        for (uint32_t x = 0; x < width_; ++x) {
            const Rgba colour = Get(static_cast<int>(x), static_cast<int>(y));
            uint8_t* out = row + x * bytesPerPixel;
            out[0] = toByte(colour.r);
            out[1] = toByte(colour.g);
            out[2] = toByte(colour.b);
            if (withAlpha) out[3] = toByte(colour.a);
        }
    }
}

}  // namespace Authoring
