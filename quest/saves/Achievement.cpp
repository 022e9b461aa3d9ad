/*
 * Builds an achievement record and finds counted keys by a linear search that compares whole
 * strings exactly.
 */
#include "quest/saves/Achievement.h"

#include <algorithm>

namespace Ostrel {

Achievement::Achievement(std::string name, int32_t target) : name(std::move(name)), target(target) {}

Achievement::~Achievement() = default;

bool Achievement::HasKey(const std::string& key) const {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace Ostrel
