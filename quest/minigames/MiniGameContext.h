#pragma once

#include "tools/XMLNode.h"

namespace CorvaneEngine {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
class ScenePlayersGroup;
class SceneVariableManager;
}  // namespace SceneTools

namespace Ostrel {

class HintSystem;

// What a mini game is made with: the game's registries, the place's scenes and store, the
// entry of levels.xml and the windows of the layers that carry it. Nothing is owned.
struct MiniGameContext {
    GameTools::DataKeeper* levelData = nullptr;
    GameTools::DataKeeper* gameData = nullptr;
    GUITools::GUITextTool* texts = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    SceneTools::ScenePlayersGroup* scenes = nullptr;
    SceneTools::ScenePlayer* scene = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    HintSystem* hintSystem = nullptr;
    GameTools::XMLNode<char>* element = nullptr;
    CorvaneEngine::GUIWindow* clickAreaWindow = nullptr;
    CorvaneEngine::GUIWindow* carryingWindow = nullptr;
};

}  // namespace Ostrel
