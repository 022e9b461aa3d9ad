/*
 * Turns a speed attribute into a number. The variable is resolved before trimming, so white space
 * in its value goes too, and a blank left inside then selects the random draw between two numbers.
 */
#include "scene/subanimations/SceneSpeedValue.h"

#include <string>

#include "engine/core/Random.h"
#include "scene/SceneVariableReaders.h"

namespace SceneTools {

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n";

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    // For two blanks, "3 5" and one more blank, first is 2 and last is 4, so 3 characters remain.
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

}  // namespace

std::string ResolveTrimmedText(const SceneVariableManager* variables, std::string_view value) {
    return std::string(Trimmed(ResolveVariableText(variables, value)));
}

bool HasBlank(std::string_view text) { return text.find_first_of(" \t") != std::string_view::npos; }

float ParseSpeedValue(const SceneVariableManager* variables, std::string_view value) {
    const std::string text = ResolveTrimmedText(variables, value);
    // The text is already resolved, so the parsers get no variables.
    if (!HasBlank(text)) return ParseFloatValue(nullptr, text);
    const CorvaneEngine::Vector2 range = ParseFloatPairValue(nullptr, text);
    return CorvaneEngine::RandomRange(range.x, range.y);
}

}  // namespace SceneTools
