#include "game/shell/WallpaperTextItem.h"

#include <cctype>
#include <cstdlib>
#include <limits>

#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"
#include "game/shell/Profile.h"
#include "tools/GUITextTool.h"

namespace TheGame {

namespace {

// The text of a configuration value: the element's own text or its first piece of text.
std::string ValueOf(GameTools::XMLNode<char>& configuration, const char* name) {
    GameTools::XMLNode<char>* element = configuration.FindChild(name);
    if (element == nullptr) {
        throw CorvaneEngine::Error(u"Wallpaper configuration '" + CorvaneEngine::ToWideString(configuration.GetName()) +
                                   u"' has no '" + CorvaneEngine::ToWideString(name) + u"'");
    }
    if (element->GetText() != nullptr) return element->GetText();
    for (size_t i = 0; i < element->GetChildCount(); ++i) {
        const GameTools::XMLNode<char>* piece = element->GetChild(i);
        if (piece->GetName().empty() && piece->GetText() != nullptr) return piece->GetText();
    }
    return std::string();
}

bool IsNumberCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

}  // namespace

WallpaperTextItem::WallpaperTextItem(std::u16string backgroundPath, GUITools::GUITextTool* texts,
                                     GameTools::XMLNode<char>& configuration, Profile* profile)
    : profile(profile), texts(texts), backgroundPath(std::move(backgroundPath)) {
    const std::string textKey = ValueOf(configuration, "text");
    fontName = ValueOf(configuration, "font");
    colour = ParseColour(ValueOf(configuration, "color"));
    lineSpacing = std::strtof(ValueOf(configuration, "line_spacing").c_str(), nullptr);
    const std::array<int32_t, 2> position = ParsePosition(ValueOf(configuration, "position"));
    x = position[0];
    y = position[1];
    scale = std::strtof(ValueOf(configuration, "scale").c_str(), nullptr);
    if (texts != nullptr) text = texts->GetText(textKey);
}

std::u16string WallpaperTextItem::PersonalisedText() const {
    std::u16string personal = text;
    CorvaneEngine::ReplaceAll(personal, u"%PROFILE_NAME%", profile != nullptr ? profile->GetDisplayName() : u"");
    CorvaneEngine::ReplaceAll(personal, u"%IMP_NAME%", profile != nullptr ? profile->GetSecondName() : u"");
    return personal;
}

std::array<float, 4> WallpaperTextItem::ParseColour(const std::string& text) {
    std::array<float, 4> numbers{};
    size_t count = 0;
    size_t at = 0;
    while (count < numbers.size() && at < text.size()) {
        if (!IsNumberCharacter(text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && IsNumberCharacter(text[end])) ++end;
        numbers[count++] = std::strtof(text.substr(at, end - at).c_str(), nullptr);
        at = end;
    }
    return numbers;
}

std::array<int32_t, 2> WallpaperTextItem::ParsePosition(const std::string& text) {
    std::array<int32_t, 2> numbers{};
    size_t count = 0;
    size_t at = 0;
    while (count < numbers.size() && at < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        int64_t value = 0;
        for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
            value = std::min<int64_t>(value * 10 + (text[at] - '0'), std::numeric_limits<int32_t>::max());
        }
        numbers[count++] = static_cast<int32_t>(value);
    }
    return numbers;
}

}  // namespace TheGame
