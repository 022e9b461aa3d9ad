/*
 * Passes warnings to the message manager and drops them when none exists.
 */
#include "engine/graphics/GraphicsLog.h"

#include "engine/core/MessageManager.h"

namespace CorvaneEngine {

void LogWarning(std::u16string_view text) {
    if (MessageManager* log = MessageManager::Instance()) log->PrintWarning(text);
}

}  // namespace CorvaneEngine
