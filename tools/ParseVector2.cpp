/*
 * Zeroes both components before scanning, so the text "3" gives the vector (3, 0).
 */
#include "tools/ParseVector2.h"

#include "tools/NumberLists.h"

namespace GameTools {

CorvaneEngine::Vector2 ParseVector2(std::string_view text) {
    float values[2] = {0.0f, 0.0f};
    ParseFloatList(text, values);
    return CorvaneEngine::Vector2{values[0], values[1]};
}

}  // namespace GameTools
