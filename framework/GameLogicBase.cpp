/*
 * Writes the log entry for a place being entered; the level record is read at once, so it must not
 * be null.
 */
#include "framework/GameLogicBase.h"

#include <string>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"

namespace GameFramework {

GameLogicBase::GameLogicBase(GameBase* owner, LevelRecord* level) : owner_(owner), level_(level) {
    CorvaneEngine::LogMessage(u"");
    std::string place;
    if (level->element != nullptr) level->element->ReadStringAttribute("place", place);
    // Indices 0 and 2 print as "1-3"; a record without an element leaves the parentheses empty.
    CorvaneEngine::LogMessage(u"Loading level " + CorvaneEngine::UIntToWString(level->stageIndex + 1) + u"-" +
                              CorvaneEngine::UIntToWString(level->levelIndex + 1) + u" (" +
                              CorvaneEngine::ToWideString(place) + u") ...");
}

}  // namespace GameFramework
