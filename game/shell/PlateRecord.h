#pragma once

#include <cstdint>
#include <string>

namespace TheGame {

// A bonus plate waiting to be shown: the score item's icon, points and name, and whether
// showing it adds the points to the total.
struct PlateRecord {
    std::string icon;
    uint32_t points = 0;
    std::string name;
    bool addScore = true;

    bool operator==(const PlateRecord&) const = default;
};

}  // namespace TheGame
