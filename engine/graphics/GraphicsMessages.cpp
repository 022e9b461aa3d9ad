/*
 * Keeps graphics messages in a list, echoes them to stderr, and converts text between Windows-1252
 * and UTF-16. The three log functions differ in the kind number they store and in the line break
 * and exclamation mark added to warnings and errors.
 */
#include "engine/graphics/GraphicsMessages.h"

#include <cstdio>

#include "platform/system/Utf8.h"

namespace CorvaneEngine {

namespace {

void Log(int kind, const std::u16string& text) {
    LoggedGraphicsMessages().emplace_back(kind, text);
    std::fprintf(stderr, "%s\n", Platform::ToUtf8(text).c_str());
}

// Windows-1252 characters 0x80 to 0x9F; the rest of the code page matches Unicode.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

void LogMessage(const std::u16string& text) { Log(0, text); }
void LogWarning(const std::u16string& text) { Log(2, u"\n" + text + u"!"); }
void LogError(const std::u16string& text) { Log(3, u"\n" + text + u"!"); }

std::vector<std::pair<int, std::u16string>>& LoggedGraphicsMessages() {
    // Created on first use and returned by reference, so callers can read or clear it; nothing
    // here removes entries.
    static std::vector<std::pair<int, std::u16string>> messages;
    return messages;
}

std::u16string Widen(const std::string& text) {
    std::u16string wide;
    wide.reserve(text.size());
    for (unsigned char c : text) {
        // Byte 0x80 becomes 0x20AC through the table, while 0xE9 keeps its value.
        wide.push_back(c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : static_cast<char16_t>(c));
    }
    return wide;
}

std::string Narrow(const std::u16string& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t c : text) {
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
            narrow.push_back(static_cast<char>(c));
            continue;
        }
        // Stays when the table has no match. Each UTF-16 unit is handled alone, so a surrogate
        // pair yields two question marks.
        char replacement = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHighControls[i] == c) replacement = static_cast<char>(0x80 + i);
        }
        narrow.push_back(replacement);
    }
    return narrow;
}

}  // namespace CorvaneEngine
