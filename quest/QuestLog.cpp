/*
 * Widens narrow quest texts and passes them to the engine's message, warning, error or fatal-error
 * output.
 */
#include "quest/QuestLog.h"

#include "engine/core/EngineLog.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

namespace Ostrel {

using CorvaneEngine::ToWideString;

void LogQuestMessage(std::string_view text) { CorvaneEngine::LogMessage(ToWideString(text)); }

void LogQuestWarning(std::string_view text) {
    // A warning is dropped when no message manager exists, because it is printed through the
    // instance itself.
    if (CorvaneEngine::MessageManager* log = CorvaneEngine::MessageManager::Instance()) {
        log->PrintWarning(ToWideString(text));
    }
}

void LogQuestError(std::string_view text) { CorvaneEngine::LogError(ToWideString(text)); }

void RaiseQuestFatalError(std::string_view text) { CorvaneEngine::RaiseFatalError(ToWideString(text)); }

}  // namespace Ostrel
