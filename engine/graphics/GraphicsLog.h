#pragma once

#include <string_view>

namespace CorvaneEngine {

// The graphics code's lines for the engine log (MessageManager): a plain message, a
// warning or an error. Nothing is written while no log exists.
void LogMessage(std::u16string_view text);
void LogWarning(std::u16string_view text);
void LogError(std::u16string_view text);

}  // namespace CorvaneEngine
