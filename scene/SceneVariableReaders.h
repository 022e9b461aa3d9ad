#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace SceneTools {

class SceneVariableManager;

// Attribute values of sub-animation descriptions that may name a scene variable: with a
// store, a value of at least two characters that begins and ends with "%" stands for the
// text of the variable named between the signs (the empty text when it is not set; "%%"
// names the variable with the empty name). Any other value, and every value without a
// store, is used as written. Each reader then reads the resolved text as its type.
std::string ResolveVariableText(const SceneVariableManager* variables, std::string_view value);
// The leading decimal number; 0 when there is none.
float ParseFloatValue(const SceneVariableManager* variables, std::string_view value);
// The leading integer, true when not 0.
bool ParseBoolValue(const SceneVariableManager* variables, std::string_view value);
// A decimal integer (a '-' sign wraps modulo 2^32).
uint32_t ParseUIntValue(const SceneVariableManager* variables, std::string_view value);
// Up to two numbers; missing ones are 0.
CorvaneEngine::Vector2 ParseFloatPairValue(const SceneVariableManager* variables, std::string_view value);
std::array<int32_t, 2> ParseIntPairValue(const SceneVariableManager* variables, std::string_view value);
// Up to four numbers (r, g, b, a); missing ones are 0.
CorvaneEngine::Color ParseColorValue(const SceneVariableManager* variables, std::string_view value);

}  // namespace SceneTools
