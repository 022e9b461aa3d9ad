#include "engine/graphics/GraphicsLog.h"

#include "engine/core/MessageManager.h"

namespace CorvaneEngine {

void LogMessage(std::u16string_view text) {
    if (MessageManager* log = MessageManager::Instance()) log->Print(text);
}

void LogWarning(std::u16string_view text) {
    if (MessageManager* log = MessageManager::Instance()) log->PrintWarning(text);
}

void LogError(std::u16string_view text) {
    if (MessageManager* log = MessageManager::Instance()) log->PrintError(text);
}

}  // namespace CorvaneEngine
