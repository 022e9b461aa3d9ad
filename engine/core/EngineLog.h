#pragma once

#include <string_view>

namespace CorvaneEngine {

// A plain message to the engine's log, when there is one.
void LogMessage(std::u16string_view text);
// An error line ("\n" + text + "!") to the engine's log, when there is one.
void LogError(std::u16string_view text);
// Ends the program through the log's fatal error; without a log, throws FatalError.
[[noreturn]] void RaiseFatalError(std::u16string_view text);

}  // namespace CorvaneEngine
