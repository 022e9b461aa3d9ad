#pragma once

#include <string_view>

namespace CorvaneEngine {

// The sound code's lines for the engine log: a plain message or an error. Nothing is
// written while no log exists.
void LogSoundMessage(std::u16string_view text);
void LogSoundError(std::u16string_view text);
// Ends the game through the log's fatal-error path (a FatalError is raised also when no
// log exists).
[[noreturn]] void FailSound(std::u16string_view text);

}  // namespace CorvaneEngine
