/*
 * Turns the pixels of a box on a rendered frame into one contrast ratio. Measure has the box cut
 * to the frame and its pixels copied out, takes their median colour as what lies behind the text,
 * then ranks the pixels by their distance in luminance from it. The median of the farthest tenth
 * stands for the glyphs. No state is kept between calls.
 */
#include "tests/game/layout/ContrastMeter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/graphics/Image.h"

namespace LayoutCheck {

namespace {

using Pixel = std::array<uint8_t, 3>;

// Undoes the sRGB curve, so that the weights in Luminance apply to linear light. Channel 10
// (0.039) takes the straight part near black, channel 11 (0.043) already the power curve.
double Linear(uint8_t channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double PixelLuminance(const Pixel& pixel) { return ContrastMeter::Luminance(pixel[0], pixel[1], pixel[2]); }

// Each channel's median over the pixels.
Pixel MedianColour(const std::vector<Pixel>& pixels) {
    // The list must not be empty, since the middle element is read unchecked. Each channel is
    // taken by itself, so the result may be a colour that no pixel has. Of 20 values, index 10 is
    // picked, the upper of the two middle ones.
    Pixel median{};
    std::vector<uint8_t> channel(pixels.size());
    for (size_t c = 0; c < 3; ++c) {
        for (size_t i = 0; i < pixels.size(); ++i) channel[i] = pixels[i][c];
        std::nth_element(channel.begin(), channel.begin() + channel.size() / 2, channel.end());
        median[c] = channel[channel.size() / 2];
    }
    return median;
}

std::vector<Pixel> PixelsInside(const CorvaneEngine::Image& frame, ContrastMeter::Box box) {
    const auto width = static_cast<int32_t>(frame.GetWidth());
    const auto height = static_cast<int32_t>(frame.GetHeight());
    // A box wholly outside ends up with its left edge at or past its right one, or likewise bottom
    // and top, and the loops then yield no pixels.
    box.left = std::max(box.left, 0);
    box.bottom = std::max(box.bottom, 0);
    box.right = std::min(box.right, width);
    box.top = std::min(box.top, height);
    std::vector<Pixel> pixels;
    const uint32_t bytes = frame.GetBytesPerPixel();
    if (bytes < 3) return pixels;
    for (int32_t y = box.bottom; y < box.top; ++y) {
        const uint8_t* row = frame.Row(static_cast<uint32_t>(y));
        for (int32_t x = box.left; x < box.right; ++x) {
            const uint8_t* pixel = row + static_cast<size_t>(x) * bytes;
            pixels.push_back({pixel[0], pixel[1], pixel[2]});
        }
    }
    return pixels;
}

}  // namespace

double ContrastMeter::Luminance(uint8_t red, uint8_t green, uint8_t blue) {
    return 0.2126 * Linear(red) + 0.7152 * Linear(green) + 0.0722 * Linear(blue);
}

double ContrastMeter::Ratio(double luminance, double otherLuminance) {
    const double lighter = std::max(luminance, otherLuminance);
    const double darker = std::min(luminance, otherLuminance);
    // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (lighter + 0.05) / (darker + 0.05);
}

std::optional<double> ContrastMeter::Measure(const CorvaneEngine::Image& frame, Box box) {
    const std::vector<Pixel> pixels = PixelsInside(frame, box);
    if (pixels.size() < static_cast<size_t>(kFewestPixels)) return std::nullopt;
    const double behind = PixelLuminance(MedianColour(pixels));
    std::vector<std::pair<double, size_t>> byDistance;
    byDistance.reserve(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        byDistance.emplace_back(std::fabs(PixelLuminance(pixels[i]) - behind), i);
    const size_t glyphCount = std::max<size_t>(1, pixels.size() / 10);
    // Brings the greatest distances to the front, in no particular order among themselves; 800
    // pixels give 80 glyph pixels.
    std::nth_element(byDistance.begin(), byDistance.begin() + static_cast<std::ptrdiff_t>(glyphCount - 1),
                     byDistance.end(), std::greater<>());
    std::vector<Pixel> glyphs;
    for (size_t i = 0; i < glyphCount; ++i) glyphs.push_back(pixels[byDistance[i].second]);
    return Ratio(PixelLuminance(MedianColour(glyphs)), behind);
}

}  // namespace LayoutCheck
