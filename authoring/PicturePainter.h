#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace pugi {
class xml_node;
}

namespace Authoring {

class Canvas;

// Paints a picture from its description, an XML element such as
//   <picture width="128" height="128" alpha="1" seed="4"> shapes... </picture>
// whose children are painted in order:
//   gradient (vertical, <stop at="0..1" color="#rrggbb[aa]"/> children), clouds, noise,
//   ellipse, rect, polygon, ridge, blobs, glow, strokes, vignette, grain.
// Colours are "#rrggbb" or "#rrggbbaa"; coordinates are pixels from the top left.
// With area="w h" the shapes are painted on the bottom-left w x h of the picture only (as if it
// were the whole picture: the part a layer shows through scale_uv="w/width h/height") and
// the rest repeats that part's right column and top row.
// Unknown elements and bad values are errors (std::runtime_error naming the element).
class PicturePainter {
public:
    // Paints the picture described by the root element of the file.
    static std::unique_ptr<Canvas> PaintFile(const std::filesystem::path& description, bool& withAlpha);
    static std::unique_ptr<Canvas> Paint(const pugi::xml_node& picture, bool& withAlpha);

    // Paints the description and writes it as a PNG file, or as a JPEG file when the output
    // ends in ".jpg" or ".jpeg" (pictures without alpha only).
    static void WritePng(const std::filesystem::path& description, const std::filesystem::path& png);
};

}  // namespace Authoring
