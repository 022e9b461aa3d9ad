#pragma once

#include <string>
#include <string_view>

namespace Platform {

// UTF-16 (the engine's wide text) to UTF-8 (Linux file names, SDL); unpaired
// surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; malformed sequences become U+FFFD.
std::u16string FromUtf8(std::string_view text);

}  // namespace Platform
