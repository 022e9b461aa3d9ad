#pragma once

#include "tools/ScriptInitialiserBase.h"

namespace GameTools {
class ScriptStorage;
}

namespace TheGame {

class LuaScenePlayer;

// Puts the game module "TheGame" into every Lua state of a place's scenes: the classes
// of layer and animation handles and of `_corvane_engine`, and the globals `_storage`
// (the place's script storage) and `_corvane_engine`. Neither object is owned.
class LuaScriptInitialiser : public GameTools::ScriptInitialiserBase {
public:
    LuaScriptInitialiser(GameTools::ScriptStorage* storage, LuaScenePlayer* player);
};

}  // namespace TheGame
