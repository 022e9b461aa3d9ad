/*
 * Answers hit tests from a frame's one-bit mask, clamping the point before it is turned into a bit
 * index.
 */
#include "tools/TexturePackFrame.h"

#include <algorithm>

namespace GameTools {

bool TexturePackFrame::IsOpaqueAt(int64_t px, int64_t py) const {
    if (mask.empty()) return true;
    if (maskWidth == 0 || maskHeight == 0) return false;
    const uint64_t cx = static_cast<uint64_t>(std::clamp<int64_t>(px, 0, int64_t{maskWidth} - 1));
    const uint64_t cy = static_cast<uint64_t>(std::clamp<int64_t>(py, 0, int64_t{maskHeight} - 1));
    // At width 10, point (3, 2) is bit 23: byte 2, bit 7.
    const uint64_t bit = cx + uint64_t{maskWidth} * cy;
    if (bit / 8 >= mask.size()) return false;
    return (mask[bit / 8] >> (bit % 8)) & 1u;
}

}  // namespace GameTools
