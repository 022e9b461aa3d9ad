#pragma once

#include "framework/GameHandlerBase.h"

namespace GameFramework {

// The base of the game's exit handler; it adds nothing.
class GameHandlerGameExitBase : public GameHandlerBase {};

}  // namespace GameFramework
