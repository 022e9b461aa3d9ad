/*
 * Writes and reads the saved puzzle layout as one flag, three lists and a number. The lists vary
 * in length, so Load must read in exactly Save's order or every later field would start at the
 * wrong byte.
 */
#include "game/shell/ExtrasPuzzleState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "game/shell/U32ListFields.h"
#include "scene/SceneBlockFields.h"

namespace TheGame {

void ExtrasPuzzle::State::Save(CorvaneEngine::FileBinary& file) const {
    SceneTools::WriteFlag(file, saved);
    WriteU32List(file, queue);
    WriteU32List(file, panelEntries);
    WriteU32List(file, placed);
    CorvaneEngine::WriteU32(file, next);
}

void ExtrasPuzzle::State::Load(CorvaneEngine::FileBinary& file) {
    file.ReadBool(saved);
    ReadU32List(file, queue);
    ReadU32List(file, panelEntries);
    ReadU32List(file, placed);
    next = CorvaneEngine::ReadU32(file);
}

}  // namespace TheGame
