#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace Platform {

// The smallest and the largest of `count` (> 0) indices of type T stored from `indices` on
// (aligned or not), in a loop without branches that the compiler turns into vector minima
// and maxima.
template <typename T>
std::pair<uint32_t, uint32_t> IndexExtremes(const void* indices, uint32_t count) {
    const auto* bytes = static_cast<const uint8_t*>(indices);
    T smallest = std::numeric_limits<T>::max();
    T largest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        T index;
        std::memcpy(&index, bytes + static_cast<size_t>(i) * sizeof(T), sizeof(T));
        smallest = std::min(smallest, index);
        largest = std::max(largest, index);
    }
    return {smallest, largest};
}

}  // namespace Platform
