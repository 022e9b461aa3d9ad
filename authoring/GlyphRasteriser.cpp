/*
 * Turns characters of one scalable font face into coverage bitmaps and pen metrics through
 * FreeType. The constructor opens the face and fixes its scale and baseline; Render, Advance and
 * Kerning work at that scale and round 26.6 results to whole pixels. Render and Advance load into
 * the face's single glyph slot, so despite being const they change shared state, and calls on one
 * object must not overlap.
 */
#include "authoring/GlyphRasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <stdexcept>
#include <string>

namespace Authoring {

struct GlyphRasteriser::Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

namespace {

int32_t WholePixels(FT_Pos value26_6) { return static_cast<int32_t>(std::lround(value26_6 / 64.0)); }

}  // namespace

GlyphRasteriser::GlyphRasteriser(const std::filesystem::path& face, uint32_t pixelHeight)
    : freetype_(new Library), pixelHeight_(pixelHeight) {
    if (FT_Init_FreeType(&freetype_->library) != 0) {
        delete freetype_;
        throw std::runtime_error("FreeType cannot start");
    }
    // The destructor does not run when the constructor throws, so later failures have to release
    // everything here.
    auto fail = [this](const std::string& text) {
        if (freetype_->face != nullptr) FT_Done_Face(freetype_->face);
        FT_Done_FreeType(freetype_->library);
        delete freetype_;
        throw std::runtime_error(text);
    };
    if (FT_New_Face(freetype_->library, face.c_str(), 0, &freetype_->face) != 0)
        fail(face.string() + ": not a font face FreeType reads");
    const FT_Face f = freetype_->face;
    const double span = static_cast<double>(f->ascender) - static_cast<double>(f->descender);
    if (pixelHeight == 0 || !FT_IS_SCALABLE(f) || span <= 0.0) fail(face.string() + ": cannot be scaled");
    // The em size whose ascender-to-descender span is the pixel height, in 26.6 points at 72 dpi.
    const auto em = static_cast<FT_F26Dot6>(std::lround(pixelHeight * 64.0 * f->units_per_EM / span));
    // With ascender 1000, descender -250, 1000 units per em and a pixel height of 50, span is 1250
    // and em is 2560, or 40 pixels; the baseline is then 250 * 50 / 1250 = 10.
    if (FT_Set_Char_Size(f, 0, em, 72, 72) != 0) fail(face.string() + ": cannot be scaled");
    baseline_ = static_cast<int32_t>(std::lround(-f->descender * pixelHeight / span));
}

GlyphRasteriser::~GlyphRasteriser() {
    // The face goes first, since FT_Done_FreeType would destroy it along with the library.
    FT_Done_Face(freetype_->face);
    FT_Done_FreeType(freetype_->library);
    delete freetype_;
}

bool GlyphRasteriser::HasCharacter(char32_t code) const { return FT_Get_Char_Index(freetype_->face, code) != 0; }

RasterisedGlyph GlyphRasteriser::Render(char32_t code) const {
    const FT_Face f = freetype_->face;
    // A character the face lacks does not fail here: FreeType loads glyph 0, the missing-glyph
    // box. HasCharacter tells the two apart.
    if (FT_Load_Char(f, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        throw std::runtime_error("FreeType cannot render character " + std::to_string(static_cast<uint32_t>(code)));
    const FT_GlyphSlot slot = f->glyph;
    RasterisedGlyph glyph;
    glyph.width = slot->bitmap.width;
    glyph.rows = slot->bitmap.rows;
    glyph.left = slot->bitmap_left;
    glyph.top = baseline_ + slot->bitmap_top;
    glyph.advance = WholePixels(slot->advance.x);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
    for (uint32_t row = 0; row < glyph.rows; ++row) {
        // Rows are stepped by pitch because padding can make them longer than the width. The
        // pixels are copied since the next load overwrites the slot.
        const unsigned char* source = slot->bitmap.buffer + static_cast<ptrdiff_t>(row) * slot->bitmap.pitch;
        for (uint32_t x = 0; x < glyph.width; ++x)
            glyph.coverage[static_cast<size_t>(row) * glyph.width + x] = source[x];
    }
    return glyph;
}

int32_t GlyphRasteriser::Advance(char32_t code) const {
    const FT_Face f = freetype_->face;
    // A failed load counts as no advance, where Render would throw.
    if (FT_Load_Char(f, code, FT_LOAD_DEFAULT) != 0) return 0;
    return WholePixels(f->glyph->advance.x);
}

int32_t GlyphRasteriser::Kerning(char32_t first, char32_t second) const {
    const FT_Face f = freetype_->face;
    if (!FT_HAS_KERNING(f)) return 0;
    FT_Vector kerning{};
    if (FT_Get_Kerning(f, FT_Get_Char_Index(f, first), FT_Get_Char_Index(f, second), FT_KERNING_DEFAULT, &kerning) != 0)
        return 0;
    return WholePixels(kerning.x);
}

}  // namespace Authoring
