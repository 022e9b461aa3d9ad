#pragma once

#include <string>
#include <string_view>

namespace SceneTools {

class SceneVariableManager;

// Replaces every "#NAME#" piece of a label text by the text of the scene variable NAME (the
// empty text when it is not set or when there is no store); "##" only loses its signs. The
// search starts again from the beginning after each replacement, so a value holding pieces
// is expanded in turn. A value that brings back its own piece would never end: after 1,000
// replacements, or once the text is longer than 65,536 units, the substitution stops and a
// warning line names the layer (`layerName`) the text is meant for.
void SubstituteVariables(std::u16string& text, const SceneVariableManager* variables, std::string_view layerName = {});

}  // namespace SceneTools
