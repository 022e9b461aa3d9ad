#pragma once

#include <vector>

namespace GameTools {

// Deletes every element of a list of owned pointers, in order, then empties the list
// (its capacity stays).
template <typename T>
void DeletePointerVector(std::vector<T*>& list) {
    for (T* element : list) delete element;
    list.clear();
}

}  // namespace GameTools
