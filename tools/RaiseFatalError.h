#pragma once

#include <string_view>

namespace GameTools {

// Ends the game through the log's fatal error (the dated line, "PROGRAM ABORTING: " and
// CorvaneEngine::FatalError); without a log it throws CorvaneEngine::FatalError alone.
[[noreturn]] void RaiseFatalError(std::u16string_view text);

}  // namespace GameTools
