#pragma once

#include <cstdint>

namespace CorvaneEngine {

// One stored glyph of a bitmap font: where its cell lies in the font's texture, how wide
// it is drawn and how far it moves the pen.
struct GUIGlyph {
    // The frame of the font material's texture that holds the glyph.
    uint32_t frame = 0;
    // The cell's origin and extent in texture coordinates.
    float u = 0.0f;
    float v = 0.0f;
    float du = 0.0f;
    float dv = 0.0f;
    // Width in units of the font's height.
    float widthRatio = 0.0f;
    // Whether the edit box lets the character be typed.
    uint8_t flag = 1;
    // Pen advance and horizontal offset of the quad from the pen, in font pixels.
    int32_t advance = 0;
    float xOffset = 0.0f;
    // Stored by the newer layouts and not used.
    uint32_t keptValue1 = 0;
    uint32_t keptValue2 = 0;
};

}  // namespace CorvaneEngine
