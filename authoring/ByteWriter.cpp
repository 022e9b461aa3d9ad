/*
 * Handles the fields that need a length: short strings, and a size known only once the rest is
 * appended.
 */
#include "authoring/ByteWriter.h"

#include <stdexcept>

namespace Authoring {

void ByteWriter::ShortString(std::string_view text) {
    if (text.size() > 254) throw std::length_error("a short string holds at most 254 characters");
    U8(static_cast<uint8_t>(text.size() + 1));
    bytes_ += text;
    U8(0);
}

void ByteWriter::PatchLength(size_t position) {
    uint32_t length = static_cast<uint32_t>(bytes_.size());
    // Overwrites four existing bytes, so the position must have been reserved earlier.
    for (int i = 0; i < 4; ++i) bytes_[position + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
}

}  // namespace Authoring
