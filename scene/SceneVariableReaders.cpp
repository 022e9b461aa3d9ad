/*
 * Turns attribute values into typed values in two steps: ResolveVariableText swaps a variable
 * reference for its text, then each reader parses the result. Parsing reports no errors; text
 * without a number gives zero or false.
 */
#include "scene/SceneVariableReaders.h"

#include <cstdlib>

#include "engine/core/ParseNumbers.h"
#include "scene/SceneVariableManager.h"
#include "tools/NumberLists.h"

namespace SceneTools {

std::string ResolveVariableText(const SceneVariableManager* variables, std::string_view value) {
    // The size test keeps a single "%" from counting as both its first and last sign.
    const bool reference = variables != nullptr && value.size() >= 2 && value.front() == '%' && value.back() == '%';
    if (!reference) return std::string(value);
    // "%HP%" has 4 characters, so the 2 from index 1 give "HP". The text found is not resolved
    // again, even if it has the same form.
    return variables->GetVariable(value.substr(1, value.size() - 2));
}

float ParseFloatValue(const SceneVariableManager* variables, std::string_view value) {
    const std::string text = ResolveVariableText(variables, value);
    // strtof needs a terminated string, which a view does not promise; the local copy provides it.
    return std::strtof(text.c_str(), nullptr);
}

bool ParseBoolValue(const SceneVariableManager* variables, std::string_view value) {
    const std::string text = ResolveVariableText(variables, value);
    // Only the leading integer counts: "2" is true, while "0.5" and "true" are both false.
    return std::strtol(text.c_str(), nullptr, 10) != 0;
}

uint32_t ParseUIntValue(const SceneVariableManager* variables, std::string_view value) {
    const std::string text = ResolveVariableText(variables, value);
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

CorvaneEngine::Vector2 ParseFloatPairValue(const SceneVariableManager* variables, std::string_view value) {
    float pair[2] = {0.0f, 0.0f};
    GameTools::ParseFloatList(ResolveVariableText(variables, value), pair);
    return {pair[0], pair[1]};
}

std::array<int32_t, 2> ParseIntPairValue(const SceneVariableManager* variables, std::string_view value) {
    std::array<int32_t, 2> pair = {0, 0};
    CorvaneEngine::ParseNumbers(ResolveVariableText(variables, value), pair);
    return pair;
}

CorvaneEngine::Color ParseColorValue(const SceneVariableManager* variables, std::string_view value) {
    // The zeros stay where numbers are missing, so a color given as three numbers has alpha 0.
    float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GameTools::ParseFloatList(ResolveVariableText(variables, value), rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace SceneTools
