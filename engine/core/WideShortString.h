#pragma once

#include <string>
#include <string_view>

#include "engine/core/FileBinary.h"

// Wide short strings: a u8 count (UTF-16 units + 1), then the units, little-endian,
// and a zero unit. At most 254 units of text.
namespace GameFramework {

// The text is the units before the first zero unit; 255 units with no zero among them
// are refused with FileError.
void ReadWideString(CorvaneEngine::FileBinary& file, std::u16string& text);
// A text over 254 units is refused with FileError instead of wrapping its count.
void WriteWideString(CorvaneEngine::FileBinary& file, std::u16string_view text);

}  // namespace GameFramework
