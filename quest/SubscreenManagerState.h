#pragma once

#include <cstdint>
#include <string>

namespace Ostrel {

// Which subscreen was open when the game was saved: the open (innermost) subscreen's name
// and its parent's name, both empty when none was open.
class SubscreenManagerState {
public:
    SubscreenManagerState() = default;
    virtual ~SubscreenManagerState() = default;

    std::string current;
    std::string parent;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
};

}  // namespace Ostrel
