#pragma once

#include <cstdint>

namespace GameTools {

// The 32-pixel blocks of one picture row converted into opaque frame words, as the frame
// converter's 16-pixel blocks are, with AVX2 instructions; only for processors that have them.
// Returns the pixels converted (a multiple of 32; 0 in a build without AVX2).
uint32_t ConvertOpaqueBlocksAvx2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint32_t columns,
                                 uint32_t* out);

}  // namespace GameTools
