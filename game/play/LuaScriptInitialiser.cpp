/*
 * Hands four script types to the base while constructing. The storage and the scene player each
 * come with a live object under a fixed name; the layer and animation types come with a register
 * function and no object. The storage type passes no register function.
 */
#include "game/play/LuaScriptInitialiser.h"

#include "game/play/LuaAnimationControl.h"
#include "game/play/LuaScenePlayer.h"
#include "game/play/LuaSceneLayer.h"
#include "tools/ScriptStorageBinding.h"

namespace TheGame {

LuaScriptInitialiser::LuaScriptInitialiser(GameTools::ScriptStorage* storage, LuaScenePlayer* player) {
    AddVariable(GameTools::ScriptStorageBinding::kLuaType, nullptr, "_storage", storage);
    AddVariable(LuaSceneLayer::kLuaType, LuaSceneLayer::Register, nullptr, nullptr);
    AddVariable(LuaAnimationControl::kLuaType, LuaAnimationControl::Register, nullptr, nullptr);
    AddVariable(LuaScenePlayer::kLuaType, LuaScenePlayer::Register, "_corvane_engine", player);
}

}  // namespace TheGame
