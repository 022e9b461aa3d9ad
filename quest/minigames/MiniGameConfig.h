#pragma once

#include <string>

#include "tools/XMLNode.h"

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace Ostrel {

// One registered mini game: its entry of levels.xml and the scene layers that carry it.
struct MiniGameConfig {
    std::string name;
    std::string type;
    // The game runs while this layer takes input.
    SceneTools::SceneLayer* carryingLayer = nullptr;
    // The layer that receives the game's clicks.
    SceneTools::SceneLayer* clickAreaLayer = nullptr;
    SceneTools::ScenePlayer* scene = nullptr;
    GameTools::XMLNode<char>* element = nullptr;
};

}  // namespace Ostrel
