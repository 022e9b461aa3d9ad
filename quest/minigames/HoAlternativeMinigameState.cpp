/*
 * Gives saving and loading defaults that touch no file.
 */
#include "quest/minigames/HoAlternativeMinigameState.h"

namespace Ostrel {

void HoAlternativeMinigameState::Save(const std::u16string&) {}

void HoAlternativeMinigameState::Load(const std::u16string&) {}

}  // namespace Ostrel
