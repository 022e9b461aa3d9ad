/*
 * Stores the collected-piece flags through the same list helpers as the saved layout uses.
 */
#include "game/shell/ExtrasPuzzleCollectorState.h"

#include "game/shell/U32ListFields.h"

namespace TheGame {

void ExtrasPuzzle::CollectorState::Save(CorvaneEngine::FileBinary& file) const { WriteU32List(file, flags); }

void ExtrasPuzzle::CollectorState::Load(CorvaneEngine::FileBinary& file) { ReadU32List(file, flags); }

}  // namespace TheGame
