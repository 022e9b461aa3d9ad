#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TheGame {

// One page of the strategy guide: its screenshots (file names under the screens folder),
// its text lines and its number, counted from 1 across the whole guide.
struct StrategyGuidePage {
    std::vector<std::string> images;
    std::vector<std::u16string> lines;
    uint32_t number = 0;
};

// A chapter of the strategy guide: its title and its pages in file order.
struct StrategyGuideChapter {
    std::u16string title;
    std::vector<std::unique_ptr<StrategyGuidePage>> pages;
};

using StrategyGuideChapters = std::vector<std::unique_ptr<StrategyGuideChapter>>;

}  // namespace TheGame
