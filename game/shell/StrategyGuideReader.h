#pragma once

#include <string_view>

#include "game/shell/StrategyGuideChapter.h"

namespace GameTools {
template <typename Char>
class XMLNode;
}

namespace TheGame {

// Reads "extras\strategy_guide\guide.xml": under the root's "guide", each "chapter" with
// its title "h2" and its "page" elements; a page's "img" elements name its screenshots
// ("src") and the children of its "ul" elements are its text lines.
class StrategyGuideReader {
public:
    static constexpr char kGuideFile[] = "extras\\strategy_guide\\guide.xml";

    // The chapters of a parsed guide; a root without "guide" has none.
    static StrategyGuideChapters Read(GameTools::XMLNode<char16_t>& root);
    // The chapters of the guide file: none when the file does not exist; a file that cannot
    // be parsed ends the program with the parser's message.
    static StrategyGuideChapters Load(std::string_view path = kGuideFile);
};

}  // namespace TheGame
