#pragma once

#include "engine/core/Vector2.h"

#include <string_view>

namespace GameTools {

// The first two numbers of a number list (see ParseFloatList); a missing one stays 0.
CorvaneEngine::Vector2 ParseVector2(std::string_view text);

}  // namespace GameTools
