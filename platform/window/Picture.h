#pragma once

#include <cstdint>
#include <vector>

namespace Platform {

// A small picture for a window icon or a cursor: rows top to bottom, bytes red, green,
// blue, alpha; the hot spot is the cursor's point (ignored for icons).
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
    int32_t hotX = 0;
    int32_t hotY = 0;

    bool IsValid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

}  // namespace Platform
