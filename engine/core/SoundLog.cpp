/*
 * Passes sound messages to the engine log if there is one, looked up anew at each call.
 */
#include "engine/core/SoundLog.h"

#include "engine/core/FatalError.h"
#include "engine/core/MessageManager.h"

#include <string>

namespace CorvaneEngine {

void LogSoundMessage(std::u16string_view text) {
    if (MessageManager* log = MessageManager::Instance()) log->Print(text);
}

void LogSoundError(std::u16string_view text) {
    if (MessageManager* log = MessageManager::Instance()) log->PrintError(text);
}

void FailSound(std::u16string_view text) {
    if (MessageManager* log = MessageManager::Instance()) log->FatalError(text);
    // Reached without a log or when the log's call returns, so the function itself cannot return,
    // as [[noreturn]] requires.
    throw FatalError(std::u16string(text));
}

}  // namespace CorvaneEngine
