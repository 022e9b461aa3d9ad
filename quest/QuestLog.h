#pragma once

#include <string_view>

// Log lines of the quest library. Texts are narrow (Windows-1252) and go to the engine's
// log when there is one; fatal errors end the game through it.
namespace Ostrel {

void LogQuestMessage(std::string_view text);
void LogQuestWarning(std::string_view text);
void LogQuestError(std::string_view text);
[[noreturn]] void RaiseQuestFatalError(std::string_view text);

}  // namespace Ostrel
