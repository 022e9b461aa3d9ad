#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/graphics/Image.h"
#include "tools/XMLNode.h"

namespace GUITools {
class GUITextTool;
}

namespace TheGame {

class Profile;

// What a personalised wallpaper is made of: the picture, the text with its font, colour,
// line spacing, centre and scale (one size-class element of a wallpaper configuration),
// and the two pictures of the build.
struct WallpaperTextItem {
    static constexpr uint32_t kTextLayerWidth = 1024;
    static constexpr uint32_t kTextLayerHeight = 512;

    // Reads the "text", "font", "color", "line_spacing", "position" and "scale" children of
    // the size class's configuration element and looks the text up at once. Throws
    // CorvaneEngine::Error when one of them is missing.
    WallpaperTextItem(std::u16string backgroundPath, GUITools::GUITextTool* texts,
                      GameTools::XMLNode<char>& configuration, Profile* profile);

    // The text with every "%PROFILE_NAME%" and "%IMP_NAME%" replaced by the profile's
    // name and second name.
    std::u16string PersonalisedText() const;

    // Up to four numbers of a colour text; anything but letters, digits, '+', '-' and '.'
    // separates them, and missing ones are 0.
    static std::array<float, 4> ParseColour(const std::string& text);
    // Up to two unsigned decimal numbers (missing ones 0), kept within the signed range.
    static std::array<int32_t, 2> ParsePosition(const std::string& text);

    Profile* profile;
    GUITools::GUITextTool* texts;
    std::u16string backgroundPath;
    std::u16string text;
    std::string fontName;
    std::array<float, 4> colour{};
    float lineSpacing = 1.0f;
    // The centre of the text block on the picture, in pixels from its top-left corner.
    int32_t x = 0;
    int32_t y = 0;
    float scale = 1.0f;
    CorvaneEngine::Image background;
    CorvaneEngine::Image textLayer;
};

}  // namespace TheGame
