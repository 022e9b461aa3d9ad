#pragma once

#include <cstdint>
#include <string>

namespace CorvaneEngine {
class Image;
}

namespace TheGame {

struct WallpaperTextItem;

// Writes the player's text onto a wallpaper picture: the text is laid out in a bitmap
// font, cut to its block, shrunk, tinted and blended onto the picture around the
// configured centre.
class CustomWallpaper {
public:
    // Loads the picture and composes the text into it; throws CorvaneEngine::Error when a
    // picture cannot be read.
    static void Build(WallpaperTextItem& item);
    // Writes the composed picture as a BMP file, replacing the file only once it is whole.
    // False, with a log line, when there is no picture or the file could not be written.
    static bool Save(const std::u16string& path, const WallpaperTextItem& item);

    // Cuts the painted text layer to its visible block, shrinks and tints it and blends it
    // onto the background with the block's centre at the item's position. A layer with no
    // visible pixel leaves the background unchanged.
    static void ComposeTextLayer(WallpaperTextItem& item);
    // Blends source onto target with the source's top-left corner at (left, top), counted in
    // pixels from the target's top-left corner; what falls outside the target is dropped.
    static void BlendAt(CorvaneEngine::Image& target, const CorvaneEngine::Image& source, int32_t left, int32_t top);

private:
    static void PaintText(WallpaperTextItem& item);
};

}  // namespace TheGame
