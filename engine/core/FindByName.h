#pragma once

#include <cstddef>
#include <string_view>

namespace CorvaneEngine {

// Binary search over records sorted by name (unsigned byte order, case-sensitive):
// the first record whose name is not less than the name given, found only when equal.
// With equal names the first in stored order is found. On unsorted records the search
// may miss, never reads outside them.
template <typename Records, typename NameOf>
bool FindByName(const Records& records, std::string_view name, NameOf nameOf, size_t* index = nullptr) {
    size_t low = 0;
    size_t high = records.size();
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (std::string_view(nameOf(records[middle])) < name) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    bool found = low < records.size() && std::string_view(nameOf(records[low])) == name;
    if (found && index != nullptr) *index = low;
    return found;
}

}  // namespace CorvaneEngine
