#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace CorvaneEngine {
class Image;
}

namespace Authoring {

// A colour with straight (not premultiplied) components from 0 to 1.
struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

Rgba Mix(const Rgba& from, const Rgba& to, float t);
// The colour with its red, green and blue multiplied by the factor (alpha kept).
Rgba Scaled(const Rgba& colour, float factor);

// A floating-point picture that generated artwork is painted on: pixels premultiplied by
// alpha, rows top-down, x to the right and y down, pixel centres at half coordinates.
// Every shape is drawn with a soft edge, so nothing is aliased.
class Canvas {
public:
    Canvas(uint32_t width, uint32_t height);

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }

    // The straight colour of a pixel (coordinates clamped to the canvas).
    Rgba Get(int x, int y) const;
    // Paints a colour over a pixel with a coverage from 0 to 1.
    void Over(int x, int y, const Rgba& colour, float coverage);
    // Paints a colour over a pixel where it is already painted, keeping its alpha.
    void Atop(int x, int y, const Rgba& colour, float coverage);
    // Wipes a pixel out by the coverage (1 leaves it transparent).
    void Erase(int x, int y, float coverage);

    // Calls paint(x, y, px, py) for every pixel of the rectangle (clipped to the canvas),
    // px and py being the pixel's centre.
    template <typename Paint>
    void ForEachPixel(float left, float top, float right, float bottom, Paint paint) {
        const int x0 = std::max(0, static_cast<int>(std::floor(left)));
        const int y0 = std::max(0, static_cast<int>(std::floor(top)));
        const int x1 = std::min(static_cast<int>(width_), static_cast<int>(std::ceil(right)));
        const int y1 = std::min(static_cast<int>(height_), static_cast<int>(std::ceil(bottom)));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) paint(x, y, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        }
    }

    // Coverage of a signed distance (negative inside) for an edge `soft` pixels wide.
    static float Coverage(float distance, float soft) {
        return std::clamp(0.5f - distance / std::max(soft, 0.5f), 0.0f, 1.0f);
    }

    // The picture as the engine's image: 32-bit with alpha or 24-bit without, rows bottom first.
    void ToImage(bool withAlpha, CorvaneEngine::Image& image) const;

private:
    size_t Index(int x, int y) const { return (static_cast<size_t>(y) * width_ + static_cast<size_t>(x)) * 4; }

    uint32_t width_;
    uint32_t height_;
    std::vector<float> pixels_;
};

}  // namespace Authoring
