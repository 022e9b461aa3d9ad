#pragma once

#include <cstdint>
#include <optional>

namespace CorvaneEngine {
class Image;
}

namespace LayoutCheck {

// The contrast of a text on a rendered frame. Within the text's box the pixels drawn behind
// the text are the most common ones (their median colour); the glyphs are the tenth of the
// pixels that differ most in luminance from it (their median colour). The ratio of the two
// relative luminances follows the usual rule for text on screens: (lighter + 0.05) over
// (darker + 0.05), from 1 (no contrast) to 21.
class ContrastMeter {
public:
    // Pixel columns left to right and rows bottom to top (the frame's own order); the
    // right and top edges lie outside the box.
    struct Box {
        int32_t left = 0;
        int32_t bottom = 0;
        int32_t right = 0;
        int32_t top = 0;
    };

    // The ratio inside the box (cut to the frame), or nothing when fewer than kFewestPixels remain.
    static std::optional<double> Measure(const CorvaneEngine::Image& frame, Box box);
    // The relative luminance of an sRGB colour, 0 for black to 1 for white.
    static double Luminance(uint8_t red, uint8_t green, uint8_t blue);
    static double Ratio(double luminance, double otherLuminance);

    static constexpr int32_t kFewestPixels = 20;
};

}  // namespace LayoutCheck
