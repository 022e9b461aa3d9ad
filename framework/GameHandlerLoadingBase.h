#pragma once

#include "framework/GameHandlerBase.h"

namespace GameFramework {

// The base the game's loading screen derives from; it adds nothing of its own.
class GameHandlerLoadingBase : public GameHandlerBase {};

}  // namespace GameFramework
