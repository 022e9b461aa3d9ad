#pragma once

#include "framework/GameHandlerBase.h"

namespace GameFramework {

// The base the game's game-logic screen derives from; it adds nothing of its own.
class GameHandlerGameLogicBase : public GameHandlerBase {};

}  // namespace GameFramework
