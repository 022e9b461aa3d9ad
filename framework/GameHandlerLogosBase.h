#pragma once

#include "framework/GameHandlerBase.h"

namespace GameFramework {

// The base the game's logos screen derives from; it adds nothing of its own.
class GameHandlerLogosBase : public GameHandlerBase {};

}  // namespace GameFramework
