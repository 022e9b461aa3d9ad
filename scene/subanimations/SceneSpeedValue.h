#pragma once

#include <string>
#include <string_view>

namespace SceneTools {

class SceneVariableManager;

// A speed attribute (it may name a variable), trimmed of white space at both ends: with a
// blank inside, its two numbers lo and hi give a uniform random speed between them (one
// draw of the engine random generator); otherwise it is one decimal number.
// The resolved value trimmed of white space at both ends.
std::string ResolveTrimmedText(const SceneVariableManager* variables, std::string_view value);
// Whether a trimmed value holds two numbers (a blank inside).
bool HasBlank(std::string_view text);

float ParseSpeedValue(const SceneVariableManager* variables, std::string_view value);

}  // namespace SceneTools
