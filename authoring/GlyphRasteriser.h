#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Authoring {

// One character drawn by the rasteriser: coverage bytes (0 to 255), rows top-down, placed
// on the pen line of a cell as high as the rasteriser's pixel height.
struct RasterisedGlyph {
    uint32_t width = 0;
    uint32_t rows = 0;
    std::vector<uint8_t> coverage;
    int32_t left = 0;     // pixels from the pen to the bitmap's left column
    int32_t top = 0;      // pixels from the cell's bottom to the bitmap's top edge
    int32_t advance = 0;  // whole pixels the pen moves after the character
};

// A scalable font face (FreeType) scaled so that its ascender to descender span is the
// given number of pixels: that span is the cell every character is drawn in, with the
// baseline `Baseline()` pixels above the cell's bottom. Throws std::runtime_error when the
// face cannot be read or scaled.
class GlyphRasteriser {
public:
    GlyphRasteriser(const std::filesystem::path& face, uint32_t pixelHeight);
    ~GlyphRasteriser();
    GlyphRasteriser(const GlyphRasteriser&) = delete;
    GlyphRasteriser& operator=(const GlyphRasteriser&) = delete;

    uint32_t PixelHeight() const { return pixelHeight_; }
    int32_t Baseline() const { return baseline_; }

    // Whether the face draws the character (its glyph is not the missing-glyph box).
    bool HasCharacter(char32_t code) const;
    // Renders the character with anti-aliased coverage.
    RasterisedGlyph Render(char32_t code) const;
    // The pen advance of the character in whole pixels.
    int32_t Advance(char32_t code) const;
    // The face's kerning of the pair in whole pixels (0 without kerning).
    int32_t Kerning(char32_t first, char32_t second) const;

private:
    struct Library;
    Library* freetype_ = nullptr;
    uint32_t pixelHeight_;
    int32_t baseline_ = 0;
};

}  // namespace Authoring
