/*
 * Hands the base class one entry per Lua type, each made of a type name, a register function and a
 * global's name and object; null stands where an entry has no such part.
 */
#include "game/play/script/LuaScriptInitialiser.h"

#include "game/play/script/LuaAnimationControl.h"
#include "game/play/script/LuaSceneLayer.h"
#include "game/play/script/LuaScenePlayer.h"
#include "tools/ScriptStorageBinding.h"

namespace TheGame {

LuaScriptInitialiser::LuaScriptInitialiser(GameTools::ScriptStorage* storage, LuaScenePlayer* player) {
    AddVariable(GameTools::ScriptStorageBinding::kLuaType, nullptr, "_storage", storage);
    AddVariable(LuaSceneLayer::kLuaType, LuaSceneLayer::Register, nullptr, nullptr);
    AddVariable(LuaAnimationControl::kLuaType, LuaAnimationControl::Register, nullptr, nullptr);
    AddVariable(LuaScenePlayer::kLuaType, LuaScenePlayer::Register, "_corvane_engine", player);
}

}  // namespace TheGame
