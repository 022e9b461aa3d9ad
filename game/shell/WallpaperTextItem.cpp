/*
 * Turns one configuration element into the values for a text on a wallpaper, and fills the
 * profile's names into that text on request. The constructor fetches each value as a string
 * through ValueOf and converts numbers with strtof or the two lenient parsers. The looked-up text
 * is kept with its placeholders, so each PersonalisedText call uses the names the profile has at
 * that time.
 */
#include "game/shell/WallpaperTextItem.h"

#include <cctype>
#include <cstdlib>
#include <limits>
#include <vector>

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
    // The element's own text wins; otherwise the first nameless child that carries text is taken.
    if (element->GetText() != nullptr) return element->GetText();
    for (size_t i = 0; i < element->GetChildCount(); ++i) {
        const GameTools::XMLNode<char>* piece = element->GetChild(i);
        if (piece->GetName().empty() && piece->GetText() != nullptr) return piece->GetText();
    }
    // An element that is present but has no text is no error: its empty string becomes 0 in the
    // number conversions.
    return std::string();
}

// Letters belong to a run so that an exponent such as "1e-2" stays whole. The cast is needed
// because isalnum is undefined for negative char values.
bool IsNumberCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first runs of characters that belong together; any other character separates them.
std::vector<std::string> Runs(const std::string& text, bool (*belongs)(char), size_t maxCount) {
    std::vector<std::string> runs;
    size_t at = 0;
    // The limit keeps the result within the caller's fixed array: with a limit of 4, "1 2 3 4 5"
    // loses its "5".
    while (runs.size() < maxCount && at < text.size()) {
        if (!belongs(text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && belongs(text[end])) ++end;
        runs.push_back(text.substr(at, end - at));
        at = end;
    }
    return runs;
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
    // Without a profile the placeholders are removed, not left in the text.
    CorvaneEngine::ReplaceAll(personal, u"%PROFILE_NAME%", profile != nullptr ? profile->GetDisplayName() : u"");
    CorvaneEngine::ReplaceAll(personal, u"%IMP_NAME%", profile != nullptr ? profile->GetSecondName() : u"");
    return personal;
}

std::array<float, 4> WallpaperTextItem::ParseColour(const std::string& text) {
    std::array<float, 4> numbers{};
    const std::vector<std::string> runs = Runs(text, IsNumberCharacter, numbers.size());
    // A run that is not a number gives 0 but still takes a place: "rgb 1 0.5" becomes 0, 1, 0.5,
    // 0.
    for (size_t i = 0; i < runs.size(); ++i) numbers[i] = std::strtof(runs[i].c_str(), nullptr);
    return numbers;
}

std::array<int32_t, 2> WallpaperTextItem::ParsePosition(const std::string& text) {
    std::array<int32_t, 2> numbers{};
    // Signs and points only separate here, so "-12,40" gives 12 and 40, and "12.5" gives 12 and 5.
    const std::vector<std::string> runs = Runs(text, IsDigit, numbers.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        // Capping after each digit in 64 bits means no digit count can overflow: the largest step
        // is 2147483647 * 10 + 9. "99999999999" ends as 2147483647.
        int64_t value = 0;
        for (char digit : runs[i])
            value = std::min<int64_t>(value * 10 + (digit - '0'), std::numeric_limits<int32_t>::max());
        numbers[i] = static_cast<int32_t>(value);
    }
    return numbers;
}

}  // namespace TheGame
