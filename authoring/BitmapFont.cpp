/*
 * Turns the characters of a rasterised face into textures, glyph records, kerning pairs and a
 * material. The constructor does the work: it renders what the face has, lays the cells out one to
 * a picture or shelf-packed into a shared one, and fills each record from the position its cell
 * was drawn at, so pixels and texture coordinates agree. WriteTo only saves the finished result.
 */
#include "authoring/BitmapFont.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

#include "authoring/MaterialWriter.h"
#include "authoring/WriteFile.h"
#include "engine/core/Windows1252.h"
#include "engine/graphics/Image.h"

namespace Authoring {
namespace {

constexpr uint32_t kMaxPictureSide = 4096;
constexpr uint32_t kMinAtlasSide = 64;
// Transparent pixels between packed cells, so filtering never reaches a neighbour, even where
// the font is drawn from a copy averaged down to half its size.
constexpr uint32_t kCellGap = 3;
constexpr char kFramePattern[] = "glyph000";

// Raising the value to 1 first gives a glyph of zero width a one-pixel-wide picture; 20 becomes 32
// and 64 stays 64.
uint32_t PowerOfTwoAtLeast(uint32_t value) { return std::bit_ceil(std::max(value, 1u)); }

std::unique_ptr<CorvaneEngine::Image> TransparentWhitePicture(uint32_t width, uint32_t height) {
    auto picture = std::make_unique<CorvaneEngine::Image>();
    if (!picture->Create(width, height, 32)) throw std::runtime_error("font picture too large");
    // White everywhere with zero alpha, so DrawCell has only alpha to write and filtering at a
    // glyph's edge blends white with white.
    picture->Fill(1.0f, 1.0f, 1.0f, 0.0f);
    return picture;
}

// Overwrites the pattern's trailing zeros with the number, so 7 gives glyph007 and 42 gives
// glyph042. Four digits would eat into the letters, which is why OnePicturePerGlyph stops at 1000
// glyphs.
std::string FrameFileName(size_t frame) {
    std::string digits = std::to_string(frame);
    std::string name = kFramePattern;
    name.replace(name.size() - digits.size(), digits.size(), digits);
    return name;
}

// Shelf packing: cells left to right in rows of the cell height; the height needed.
uint32_t PackedHeight(const std::vector<uint32_t>& widths, uint32_t atlasWidth, uint32_t cellHeight,
                      std::vector<std::pair<uint32_t, uint32_t>>* places) {
    uint32_t x = 0;
    uint32_t y = 0;
    for (uint32_t width : widths) {
        // No row can hold this cell; the returned maximum exceeds every side the caller tries, so
        // it moves on to a wider atlas.
        if (width + kCellGap > atlasWidth) return UINT32_MAX;
        // With a width of 64, a cell height of 20 and glyphs 30, 28 and 10 wide, the second ends
        // exactly at 64 and stays, the third starts a row at y = 23, and the result is 46.
        if (x + width + kCellGap > atlasWidth) {
            x = 0;
            y += cellHeight + kCellGap;
        }
        if (places != nullptr) places->emplace_back(x, y);
        x += width + kCellGap;
    }
    return y + cellHeight + kCellGap;
}

}  // namespace

std::vector<char16_t> BitmapFont::CharacterSet() {
    std::vector<char16_t> characters;
    for (unsigned byte = 33; byte <= 255; ++byte) {
        char16_t unit = 0;
        if (byte != 127 && CorvaneEngine::DecodeWindows1252(static_cast<unsigned char>(byte), unit))
            characters.push_back(unit);
    }
    return characters;
}

BitmapFont::BitmapFont(const GlyphRasteriser& face, const std::vector<char16_t>& characters, bool multiFrame)
    : cellHeight_(face.PixelHeight()),
      size_(static_cast<float>(face.PixelHeight())),
      space_((static_cast<float>(face.Advance(U' ')) - 1.0f) / 2.0f) {
    std::vector<Drawn> drawn;
    for (char16_t code : characters) {
        // The space gets no cell even when asked for; its width is kept in space_ instead.
        if (code != u' ' && face.HasCharacter(code)) drawn.push_back({code, face.Render(code)});
    }
    if (drawn.empty()) throw std::runtime_error("the face has none of the font's characters");
    if (multiFrame)
        OnePicturePerGlyph(drawn);
    else
        PackIntoOnePicture(drawn);
    // Kerning depends on order, so a pair is asked for both ways round, and only among characters
    // that were drawn.
    for (const Drawn& first : drawn) {
        for (const Drawn& second : drawn) {
            if (const int32_t value = face.Kerning(first.code, second.code); value != 0)
                glyphs_.codeKerning.push_back({first.code, second.code, value});
        }
    }
    material_.alphaBlend = true;
    material_.sourceBlend = 4;
    material_.destinationBlend = 5;
}

// Defined here, where Image is a complete type, because the header only declares it and unique_ptr
// needs the full type to delete it.
BitmapFont::~BitmapFont() = default;

void BitmapFont::OnePicturePerGlyph(const std::vector<Drawn>& drawn) {
    if (drawn.size() > 1000) throw std::runtime_error("more glyphs than frame names");
    for (const Drawn& cell : drawn) {
        const uint32_t width = PowerOfTwoAtLeast(cell.glyph.width);
        const uint32_t height = PowerOfTwoAtLeast(cellHeight_);
        if (width > kMaxPictureSide || height > kMaxPictureSide) throw std::runtime_error("glyph too large");
        // The number of pictures so far is also the index of the record added below, which keeps
        // file names and records in step.
        Picture picture{FrameFileName(pictures_.size()) + ".png", TransparentWhitePicture(width, height)};
        DrawCell(*picture.image, 0, 0, cell.glyph);
        AddRecord(cell.code, cell.glyph, 0, 0, *picture.image);
        pictures_.push_back(std::move(picture));
    }
    material_.AddFrameSequenceStage(kFramePattern, static_cast<uint16_t>(drawn.size()), 0.0f, false, true);
}

void BitmapFont::PackIntoOnePicture(const std::vector<Drawn>& drawn) {
    std::vector<uint32_t> widths;
    widths.reserve(drawn.size());
    for (const Drawn& cell : drawn) widths.push_back(cell.glyph.width);
    for (uint32_t side = kMinAtlasSide; side <= kMaxPictureSide; side *= 2) {
        std::vector<std::pair<uint32_t, uint32_t>> places;
        const uint32_t used = PackedHeight(widths, side, cellHeight_, &places);
        if (used > side) continue;
        Picture picture{"font.png", TransparentWhitePicture(side, PowerOfTwoAtLeast(used))};
        for (size_t i = 0; i < drawn.size(); ++i) {
            DrawCell(*picture.image, places[i].first, places[i].second, drawn[i].glyph);
            AddRecord(drawn[i].code, drawn[i].glyph, places[i].first, places[i].second, *picture.image);
        }
        pictures_.push_back(std::move(picture));
        material_.AddTextureStage("font", false, true);
        return;
    }
    throw std::runtime_error("the glyphs do not fit a 4096 x 4096 picture");
}

void BitmapFont::DrawCell(CorvaneEngine::Image& picture, uint32_t x, uint32_t y, const RasterisedGlyph& glyph) const {
    for (uint32_t row = 0; row < cellHeight_; ++row) {
        // Bitmap rows run top-down from `glyph.top` pixels above the cell's bottom.
        const int64_t bitmapRow = static_cast<int64_t>(glyph.top) - 1 - row;
        // With top 15 and 12 rows, cell row 14 takes bitmap row 0 and cell row 3 takes row 11;
        // cell rows 0 to 2 lie below the bitmap and stay transparent. The signed type lets cell
        // rows above the bitmap go negative instead of wrapping.
        if (bitmapRow < 0 || bitmapRow >= glyph.rows) continue;
        uint8_t* out = picture.Row(y + row) + static_cast<size_t>(x) * 4;
        const uint8_t* coverage = glyph.coverage.data() + static_cast<size_t>(bitmapRow) * glyph.width;
        for (uint32_t column = 0; column < glyph.width; ++column) out[column * 4 + 3] = coverage[column];
    }
}

void BitmapFont::AddRecord(char16_t code, const RasterisedGlyph& glyph, uint32_t x, uint32_t y,
                           const CorvaneEngine::Image& picture) {
    const auto width = static_cast<float>(picture.GetWidth());
    const auto height = static_cast<float>(picture.GetHeight());
    FontGlyphRecord record;
    record.code = code;
    // A glyph 10 wide at (33, 23) in a 128 x 64 picture with cell height 20 gets u = 0.258, v =
    // 0.359, du = 0.078, dv = 0.3125 and a width ratio of 0.5.
    record.u = static_cast<float>(x) / width;
    record.v = static_cast<float>(y) / height;
    record.du = static_cast<float>(glyph.width) / width;
    record.dv = static_cast<float>(cellHeight_) / height;
    record.widthRatio = static_cast<float>(glyph.width) / size_;
    record.xOffset = static_cast<float>(glyph.left);
    record.advance = glyph.advance - 1;
    glyphs_.glyphs.push_back(record);
}

void BitmapFont::WriteTo(const std::filesystem::path& folder) const {
    WriteFile(folder / "font.fnt", glyphs_.Write());
    MaterialWriter::WriteTo(folder / "font.srf", material_);
    for (const Picture& picture : pictures_) {
        std::vector<uint8_t> bytes;
        if (!picture.image->EncodePNG(bytes)) throw std::runtime_error(picture.fileName + ": the PNG encoder failed");
        WriteFile(folder / picture.fileName,
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    char parameters[128];
    std::snprintf(parameters, sizeof parameters, "<font size=\"%g\" space=\"%g\"/>\n", size_, space_);
    WriteFile(folder / "font.xml", std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + parameters);
}

}  // namespace Authoring
