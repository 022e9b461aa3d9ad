#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "authoring/FontWriter.h"
#include "authoring/GlyphRasteriser.h"
#include "engine/graphics/ShaderDescriptor.h"

namespace CorvaneEngine {
class Image;
}

namespace Authoring {

// A bitmap font made from a scalable face: white glyphs whose alpha is their coverage,
// either packed into one power-of-two picture ("font.png") or, multi-frame, one
// power-of-two picture per glyph ("glyph000.png", "glyph001.png", ... in record order).
// Its glyph file is a version 301 ".fnt" without a space record: each cell is as high as
// the font's pixel height, its width ratio is cell width / pixel height, its x offset the
// bitmap's offset from the pen, and its advance the face's less the pixel that text
// layout adds after every character. Kerning pairs of the face are kept where non-zero.
class BitmapFont {
public:
    // The characters every font holds: the printable characters of the Windows-1252 code
    // page (33 to 255 without the undefined bytes and DEL), as UTF-16 units.
    static std::vector<char16_t> CharacterSet();

    struct Picture {
        std::string fileName;  // beside the font's files
        std::unique_ptr<CorvaneEngine::Image> image;
    };

    // Draws the characters the face has; throws std::runtime_error when a picture would
    // outgrow 4096 pixels or the face lacks every character.
    BitmapFont(const GlyphRasteriser& face, const std::vector<char16_t>& characters, bool multiFrame);
    ~BitmapFont();

    const FontWriter& Glyphs() const { return glyphs_; }
    const std::vector<Picture>& Pictures() const { return pictures_; }
    const CorvaneEngine::ShaderDescriptor& Material() const { return material_; }
    // The "size" and "space" of the font's parameter file.
    float Size() const { return size_; }
    float Space() const { return space_; }

    // Writes font.fnt, font.srf, font.xml and the pictures into the folder (created when missing).
    void WriteTo(const std::filesystem::path& folder) const;

private:
    struct Drawn {
        char16_t code;
        RasterisedGlyph glyph;
    };
    // Adds a picture and a glyph record per character.
    void OnePicturePerGlyph(const std::vector<Drawn>& drawn);
    // Adds one picture holding every character and a glyph record per character.
    void PackIntoOnePicture(const std::vector<Drawn>& drawn);
    // Copies the glyph's coverage into its cell, whose bottom-left pixel is (x, y) counted
    // from the picture's bottom-left; rows outside the cell's height are left out.
    void DrawCell(CorvaneEngine::Image& picture, uint32_t x, uint32_t y, const RasterisedGlyph& glyph) const;
    void AddRecord(char16_t code, const RasterisedGlyph& glyph, uint32_t x, uint32_t y,
                   const CorvaneEngine::Image& picture);

    FontWriter glyphs_{301};
    std::vector<Picture> pictures_;
    CorvaneEngine::ShaderDescriptor material_;
    uint32_t cellHeight_;
    float size_;
    float space_;
};

}  // namespace Authoring
