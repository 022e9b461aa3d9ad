#pragma once

#include <string>
#include <utility>
#include <vector>

namespace CorvaneEngine {

// The graphics code's lines for the engine log: kinds 0 message, 2 warning, 3 error.
void LogMessage(const std::u16string& text);
void LogWarning(const std::u16string& text);
void LogError(const std::u16string& text);

// Narrow engine text (Windows-1252) as wide text, and back.
std::u16string Widen(const std::string& text);
std::string Narrow(const std::u16string& text);

// Every line logged through the functions above, kind and text as given (tests read it).
std::vector<std::pair<int, std::u16string>>& LoggedGraphicsMessages();

}  // namespace CorvaneEngine
