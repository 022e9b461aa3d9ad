/*
 * Settles which place a gameplay goes to: the stored position if the level list has it, else the
 * start place, else nothing. Resolve tests both candidates with IsInList.
 */
#include "game/shell/CurrentPlace.h"

#include <string>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "game/shell/Profile.h"
#include "quest/saves/ProfileGameState.h"

namespace TheGame {
namespace {

std::u16string PlaceText(const PlacePosition& position) {
    return CorvaneEngine::ToWideString(std::to_string(position.level) + "-" + std::to_string(position.place));
}

}  // namespace

bool CurrentPlace::IsInList(const PlacePosition& position, const LevelManager& levels) {
    // The level is tested first, so the place count is asked only for a level that exists.
    return position.level < levels.GetStageCount() && position.place < levels.GetLevelCount(position.level);
}

std::optional<PlacePosition> CurrentPlace::Resolve(Profile& profile, const LevelManager& levels) {
    const Ostrel::ProfileGameState& state = profile.GetActiveGameState();
    const PlacePosition current{state.GetLevelIndex(), state.GetPlaceIndex()};
    if (IsInList(current, levels)) return current;
    const bool bonus = profile.GetGameplayType() == Ostrel::ProfileHOG::kBonusChapter;
    // The bonus gameplay begins at level 1, any other at 0: with a single stage, a bonus profile
    // meets 1 >= 1 and gets no place.
    const uint32_t startLevel = bonus ? 1 : 0;
    if (startLevel >= levels.GetStageCount()) {
        CorvaneEngine::LogError(u"Game logic: the current place " + PlaceText(current) +
                                u" is not in the level list, and its gameplay has no levels");
        return std::nullopt;
    }
    const PlacePosition start = levels.GetStartPlace(bonus);
    CorvaneEngine::LogError(u"Game logic: the current place " + PlaceText(current) +
                            u" is not in the level list; the gameplay starts at its start place " + PlaceText(start));
    // The start place's level may exist without holding that place.
    if (!IsInList(start, levels)) return std::nullopt;
    return start;
}

}  // namespace TheGame
