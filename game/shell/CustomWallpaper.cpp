/*
 * Draws a laid-out text into a transparent 32-bit layer, fits the layer to what is visible and
 * blends it onto a background picture that can then be saved. Build sets the order: it loads the
 * background, PaintText fills the layer glyph by glyph, and ComposeTextLayer crops, shrinks, tints
 * and blends it. The steps share the two images held in the item, and Save needs the background
 * they leave there. Positions count rows from the top while Image stores its bottom row first, so
 * rows are turned over wherever a rectangle is handed to Image.
 */
#include "game/shell/CustomWallpaper.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/FileError.h"
#include "engine/core/SafeSave.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureImage.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/WallpaperTextItem.h"

namespace TheGame {

namespace {

using CorvaneEngine::Image;

// A rectangle in pixels with rows counted from the top; zero width marks an empty one.
struct Block {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The smallest block, counted from the top-left corner, that holds every pixel whose alpha
// is not zero; empty when there is none.
Block VisibleBlock(const Image& layer) {
    const int32_t width = static_cast<int32_t>(layer.GetWidth());
    const int32_t height = static_cast<int32_t>(layer.GetHeight());
    // The edges start inside out, so the first visible pixel sets all four, and a right edge still
    // at -1 means none was found.
    int32_t left = width, right = -1, top = height, bottom = -1;
    for (int32_t row = 0; row < height; ++row) {
        // In a layer 100 rows high, row 0 from the top is stored row 99.
        const uint8_t* pixel = layer.Row(static_cast<uint32_t>(height - 1 - row));
        // Steps four bytes a pixel with alpha last, so the layer must be 32-bit; ComposeTextLayer
        // checks that before calling.
        for (int32_t column = 0; column < width; ++column, pixel += 4) {
            if (pixel[3] == 0) continue;
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    if (right < 0) return {};
    // Both edges are inclusive, hence the + 1: columns 3 to 7 give a width of 5.
    return {left, top, right - left + 1, bottom - top + 1};
}

// Multiplies each byte of a pixel by the factor at the same index, so colour[3] scales alpha.
// Results are held to 0..255 and lose their fraction: 200 * 0.5 gives 100, and 200 * 1.5 = 300
// gives 255.
void Tint(Image& layer, const std::array<float, 4>& colour) {
    uint8_t* byte = layer.GetPixels();
    const size_t count = static_cast<size_t>(layer.GetWidth()) * layer.GetHeight();
    for (size_t i = 0; i < count; ++i) {
        for (size_t c = 0; c < 4; ++c, ++byte) {
            const float value = *byte * colour[c];
            *byte = value > 0.0f ? static_cast<uint8_t>(std::min(value, 255.0f)) : 0;  // NaN gives 0
        }
    }
}

void LayOut(CorvaneEngine::GUITextLabel& label, const WallpaperTextItem& item) {
    label.SetFont(item.fontName, label.GetBaseRule());
    // Where the text lands in the layer does not affect the result, since ComposeTextLayer crops
    // and places it anew; centring leaves even room around it.
    label.SetAlignment(CorvaneEngine::GUITextLabel::kCentreX | CorvaneEngine::GUITextLabel::kCentreY);
    if (std::fabs(label.GetLineSpacing() - item.lineSpacing) > 0.0001f) label.SetLineSpacing(item.lineSpacing);
    label.SetMultiLine(true);
    label.SetText(item.PersonalisedText());
    label.Refresh();
}

// The pictures of a font's glyphs, each cut from the picture of the texture frame that
// holds it and kept for the characters that follow.
class GlyphPictures {
public:
    explicit GlyphPictures(CorvaneEngine::GUIFont* font) : font_(font) {}

    // The code's picture; null when the font has no glyph for it. Throws
    // CorvaneEngine::FileError when the frame's picture cannot be read.
    const Image* Find(uint16_t code) {
        const CorvaneEngine::GUIGlyph* glyph = font_ != nullptr ? font_->FindGlyph(code) : nullptr;
        if (glyph == nullptr) return nullptr;
        auto cached = glyphs_.find(code);
        // The cache keeps ownership; entries are not removed, so the pointer holds as long as this
        // object.
        if (cached != glyphs_.end()) return cached->second.get();
        const Image& frame = Frame(glyph->frame);
        auto picture = std::make_unique<Image>();
        const auto width = static_cast<float>(frame.GetWidth());
        const auto height = static_cast<float>(frame.GetHeight());
        // Cells are fractions of the frame: u = 0.25 in a frame 512 wide starts at column 128.
        // Negative values are raised to 0 because casting a float of -1 or less to unsigned is
        // undefined.
        const auto left = static_cast<uint32_t>(std::max(0.0f, glyph->u * width));
        const auto top = static_cast<uint32_t>(std::max(0.0f, glyph->v * height));
        const auto cellWidth = static_cast<uint32_t>(std::max(0.0f, glyph->du * width));
        const auto cellHeight = static_cast<uint32_t>(std::max(0.0f, glyph->dv * height));
        // Rows are stored bottom row first: the cell's lowest row lies top + height rows down.
        const uint32_t bottom = top + cellHeight >= frame.GetHeight() ? 0 : frame.GetHeight() - top - cellHeight;
        // A cell reaching past the lower edge is cut to the rows left: top 250 and height 10 in a
        // frame 256 high give stored row 0 and height 6.
        picture->CopyRect(frame, left, bottom, cellWidth,
                          std::min(cellHeight, frame.GetHeight() - std::min(top, frame.GetHeight())));
        return glyphs_.emplace(code, std::move(picture)).first->second.get();
    }

private:
    // Keeps each frame's picture, as many glyphs can share one. The font is not null here, because
    // Find asks for a frame only after the font gave a glyph. A frame without a texture is kept as
    // an empty image, while an unreadable colour file throws.
    const Image& Frame(uint32_t index) {
        auto cached = frames_.find(index);
        if (cached != frames_.end()) return *cached->second;
        auto frame = std::make_unique<Image>();
        CorvaneEngine::Texture2D* texture =
            font_->GetShader() != nullptr ? font_->GetShader()->GetFrameTexture(index) : nullptr;
        if (texture != nullptr) {
            const CorvaneEngine::TextureImage& files = texture->GetImage();
            if (!frame->Load(files.GetColourFile())) {
                throw CorvaneEngine::FileError(u"Can't load font picture '" +
                                               CorvaneEngine::ToWideString(files.GetColourFile()) + u"'");
            }
            frame->ConvertFormat(32);
            Image alpha;
            // The alpha file is optional: if it cannot be loaded or differs in size, the colour
            // picture's own alpha stays.
            if (!files.GetAlphaFile().empty() && alpha.Load(files.GetAlphaFile()) &&
                alpha.GetWidth() == frame->GetWidth() && alpha.GetHeight() == frame->GetHeight()) {
                alpha.ConvertFormat(8);
                const size_t count = static_cast<size_t>(frame->GetWidth()) * frame->GetHeight();
                // Pixel 2 takes alpha byte 2 into byte 2 * 4 + 3 = 11.
                for (size_t i = 0; i < count; ++i) frame->GetPixels()[i * 4 + 3] = alpha.GetPixels()[i];
            }
        }
        return *frames_.emplace(index, std::move(frame)).first->second;
    }

    CorvaneEngine::GUIFont* font_;
    std::map<uint32_t, std::unique_ptr<Image>> frames_;
    std::map<uint16_t, std::unique_ptr<Image>> glyphs_;
};

}  // namespace

void CustomWallpaper::Build(WallpaperTextItem& item) {
    if (!item.background.LoadFromDisk(item.backgroundPath)) {
        // Leaves no picture behind after a failed load, which is what Save tests for.
        item.background.Clear();
        throw CorvaneEngine::Error(u"Can't load wallpaper picture '" + item.backgroundPath + u"'");
    }
    // Painting comes first, because composing crops and tints the text layer in place.
    PaintText(item);
    ComposeTextLayer(item);
}

bool CustomWallpaper::Save(const std::u16string& path, const WallpaperTextItem& item) {
    if (item.background.IsEmpty() || !item.background.HasPixels()) {
        CorvaneEngine::LogError(u"Custom Wallpaper not builded");
        return false;
    }
    std::vector<uint8_t> bytes;
    item.background.EncodeBMP(bytes);
    try {
        CorvaneEngine::SaveBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                 CorvaneEngine::SaveOf::Export);
        return true;
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::LogError(error.GetMessage());
        return false;
    }
}

void CustomWallpaper::ComposeTextLayer(WallpaperTextItem& item) {
    Image& layer = item.textLayer;
    if (!layer.HasPixels() || layer.GetBits() != 32) return;
    const Block block = VisibleBlock(layer);
    if (block.width == 0) return;
    const int32_t layerHeight = static_cast<int32_t>(layer.GetHeight());
    // Crop counts from the lowest row: a block at top 100 and 50 high in a layer 600 high starts
    // at 600 - 100 - 50 = 450.
    layer.Crop(static_cast<uint32_t>(block.left), static_cast<uint32_t>(layerHeight - block.top - block.height),
               static_cast<uint32_t>(block.width), static_cast<uint32_t>(block.height));
    // Turns the wanted centre into a top-left corner: x 500 with a block 201 wide gives 500 - 100
    // = 400.
    int32_t x = item.x - block.width / 2;
    int32_t y = item.y - block.height / 2;
    // Only shrinks: a scale near or above 1, or near or below 0, leaves the block at full size.
    if (item.scale > 0.0001f && item.scale < 0.9999f) {
        const auto newWidth = static_cast<int32_t>(static_cast<float>(block.width) * item.scale);
        const auto newHeight = static_cast<int32_t>(static_cast<float>(block.height) * item.scale);
        // A block 3 wide at scale 0.3 is cut from 0.9 to 0 and nothing is drawn.
        if (newWidth == 0 || newHeight == 0) return;
        // Moves the corner inwards by half the lost size to keep the centre: 200 shrunk to 100
        // adds 50 to x.
        x -= (block.width - newWidth) / 2;
        y -= (block.height - newHeight) / 2;
        layer.Resize(static_cast<uint32_t>(newWidth), static_cast<uint32_t>(newHeight));
    }
    Tint(layer, item.colour);
    BlendAt(item.background, layer, x, y);
}

void CustomWallpaper::BlendAt(Image& target, const Image& source, int32_t left, int32_t top) {
    // Wide enough that negating an offset or adding a size to it cannot overflow.
    const int64_t targetWidth = target.GetWidth();
    const int64_t targetHeight = target.GetHeight();
    const int64_t sourceWidth = source.GetWidth();
    const int64_t sourceHeight = source.GetHeight();
    // The visible part of the source, in its own columns and rows counted from the top.
    const int64_t firstColumn = std::max<int64_t>(0, -int64_t{left});
    // With left -10, a source 50 wide and a target 30 wide, the end is min(50, 30 + 10) = 40, so
    // columns 10 to 39 are visible.
    const int64_t endColumn = std::min<int64_t>(sourceWidth, targetWidth - left);
    const int64_t firstRow = std::max<int64_t>(0, -int64_t{top});
    const int64_t endRow = std::min<int64_t>(sourceHeight, targetHeight - top);
    // Past this point both extents are positive, which the unsigned casts below need.
    if (firstColumn >= endColumn || firstRow >= endRow) return;
    Image visible;
    // Rows are stored bottom row first: the visible rows end endRow rows below the top.
    visible.CopyRect(source, static_cast<uint32_t>(firstColumn), static_cast<uint32_t>(sourceHeight - endRow),
                     static_cast<uint32_t>(endColumn - firstColumn), static_cast<uint32_t>(endRow - firstRow));
    // With top 20, endRow 10 and a target 100 high, the lowest visible row goes to stored row 100
    // - 30 = 70.
    target.BlendOver(static_cast<uint32_t>(left + firstColumn), static_cast<uint32_t>(targetHeight - (top + endRow)),
                     visible);
}

void CustomWallpaper::PaintText(WallpaperTextItem& item) {
    Image& layer = item.textLayer;
    layer.Create(WallpaperTextItem::kTextLayerWidth, WallpaperTextItem::kTextLayerHeight, 32);
    // Everything starts transparent, since VisibleBlock finds the text by its non-zero alpha and
    // leftover pixels would widen the block.
    std::fill_n(layer.GetPixels(), layer.RowBytes() * layer.GetHeight(), uint8_t{0});
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    // The layer then stays transparent, and composing leaves the background as loaded.
    if (gui == nullptr) return;
    CorvaneEngine::GUIFont* font =
        gui->GetFontManager() != nullptr ? gui->GetFontManager()->GetFont(item.fontName) : nullptr;
    CorvaneEngine::GUITextLabel* label =
        gui->CreateTextLabel(CorvaneEngine::Vector2{0.0f, 0.0f},
                             CorvaneEngine::Vector2{static_cast<float>(WallpaperTextItem::kTextLayerWidth),
                                                    static_cast<float>(WallpaperTextItem::kTextLayerHeight)},
                             nullptr, nullptr, nullptr);
    if (label == nullptr) return;
    // The label must be deleted on both ways out, as a font picture that cannot be read throws
    // from Find.
    try {
        LayOut(*label, item);
        GlyphPictures pictures(font);
        for (const CorvaneEngine::GUITextLabel::Character& character : label->GetCharacters()) {
            const Image* glyph = pictures.Find(character.code);
            if (glyph == nullptr) continue;
            // Positions lose their fraction, 12.8 becoming 12; blending lets a glyph overlap its
            // neighbour without erasing it where it is transparent.
            BlendAt(layer, *glyph, static_cast<int32_t>(character.x), static_cast<int32_t>(character.y));
        }
    } catch (...) {
        gui->DeleteTextLabel(label);
        throw;
    }
    gui->DeleteTextLabel(label);
}

}  // namespace TheGame
