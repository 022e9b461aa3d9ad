#pragma once

#include "framework/GameHandlerBase.h"

namespace GameFramework {

// The base of the game's profiles screen; it adds nothing to the handler base.
class GameHandlerProfilesBase : public GameHandlerBase {};

}  // namespace GameFramework
