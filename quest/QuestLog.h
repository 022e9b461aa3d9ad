#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tools/XMLNode.h"

// Log lines of the quest library. Texts are narrow (Windows-1252) and go to the engine's
// log when there is one; fatal errors end the game through it.
namespace Ostrel {

void LogQuestMessage(std::string_view text);
void LogQuestWarning(std::string_view text);
void LogQuestError(std::string_view text);
[[noreturn]] void RaiseQuestFatalError(std::string_view text);

// The XML data file at the engine path; a missing or malformed file is fatal with the
// file layer's own message.
std::unique_ptr<GameTools::XMLNode<char>> ParseQuestDataFile(const std::string& path);

}  // namespace Ostrel
