#pragma once

#include <cstdint>

namespace GameTools {

// The 32-pixel blocks of one picture row, or of two rows sharing their chroma row, converted
// into opaque frame words as the frame converter's 16-pixel blocks are, with AVX2
// instructions; only for processors that have them. For a lone row, secondY and secondOut
// are null. The chroma shares of a block are computed once for both rows.
// Returns the pixels converted per row (a multiple of 32; 0 in a build without AVX2).
uint32_t ConvertOpaqueBlocksAvx2(const uint8_t* firstY, const uint8_t* secondY, const uint8_t* cb, const uint8_t* cr,
                                 uint32_t columns, uint32_t* firstOut, uint32_t* secondOut);

}  // namespace GameTools
