#pragma once

#include <optional>

#include "game/shell/LevelManager.h"

namespace TheGame {

class Profile;

// The place a level starts at: the current place of the profile's active gameplay. A
// place outside the level list (a damaged or outdated profile file) is logged and the
// gameplay's start place is taken instead; none when that is missing too.
class CurrentPlace {
public:
    static std::optional<PlacePosition> Resolve(Profile& profile, const LevelManager& levels);
    static bool IsInList(const PlacePosition& position, const LevelManager& levels);
};

}  // namespace TheGame
