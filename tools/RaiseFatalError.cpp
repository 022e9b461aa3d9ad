/*
 * Reports to the log first if one exists; the final throw covers a missing log and keeps the
 * function from returning.
 */
#include "tools/RaiseFatalError.h"

#include <string>

#include "engine/core/FatalError.h"
#include "engine/core/MessageManager.h"

namespace GameTools {

void RaiseFatalError(std::u16string_view text) {
    if (CorvaneEngine::MessageManager* log = CorvaneEngine::MessageManager::Instance()) log->FatalError(text);
    throw CorvaneEngine::FatalError(std::u16string(text));
}

}  // namespace GameTools
