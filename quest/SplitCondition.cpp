/*
 * Splits a condition text in one pass, keeping the delimiters as tokens of their own.
 */
#include "quest/SplitCondition.h"

namespace Ostrel {

std::vector<ConditionToken> SplitCondition(std::string_view text, std::string_view delimiters) {
    std::vector<ConditionToken> tokens;
    size_t runStart = 0;
    // The extra step at i == size flushes a final run: "a|b" gives "a", "|" and "b", and adjacent
    // delimiters produce no empty names.
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool atDelimiter = i < text.size() && delimiters.find(text[i]) != std::string_view::npos;
        if (i < text.size() && !atDelimiter) continue;
        if (i > runStart) tokens.push_back({std::string(text.substr(runStart, i - runStart)), ConditionToken::kName});
        if (atDelimiter) tokens.push_back({std::string(1, text[i]), ConditionToken::kDelimiter});
        runStart = i + 1;
    }
    return tokens;
}

}  // namespace Ostrel
