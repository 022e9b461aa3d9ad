#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Ostrel {

struct ConditionToken {
    enum Kind : int { kDelimiter = 0, kName = 1 };
    std::string text;
    int kind = kName;
};

// Cuts a text into tokens: every delimiter character alone (kind 0) and every maximal
// run of other characters (kind 1), in text order. Blanks are ordinary characters.
std::vector<ConditionToken> SplitCondition(std::string_view text, std::string_view delimiters);

}  // namespace Ostrel
