/*
 * Passes messages to the MessageManager when one exists; without it, plain messages and errors are
 * dropped, while a fatal error is thrown.
 */
#include "engine/core/EngineLog.h"

#include "engine/core/FatalError.h"
#include "engine/core/MessageManager.h"

#include <string>

namespace CorvaneEngine {

void LogMessage(std::u16string_view text) {
    if (MessageManager* log = MessageManager::Instance()) {
        log->Print(text);
    }
}

void LogError(std::u16string_view text) {
    if (MessageManager* log = MessageManager::Instance()) {
        log->PrintError(text);
    }
}

void RaiseFatalError(std::u16string_view text) {
    if (MessageManager* log = MessageManager::Instance()) {
        log->FatalError(text);
    }
    // Also reached if the log's FatalError should return, which keeps the [[noreturn]] promise.
    throw FatalError(std::u16string(text));
}

}  // namespace CorvaneEngine
