#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Ostrel {

// One achievement of a profile: received once, or counted toward a target by keys, each
// key counted once. A negative target means no counter.
class Achievement {
public:
    Achievement(std::string name, int32_t target);
    virtual ~Achievement();

    std::string name;
    // The keys already counted, in the order received.
    std::vector<std::string> keys;
    bool received = false;
    int32_t target = -1;
    int32_t progress = 0;

    bool HasKey(const std::string& key) const;
};

}  // namespace Ostrel
