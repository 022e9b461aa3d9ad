#pragma once

#include <string>

namespace SceneTools {
class ScenePlayer;
class ScenePlayersGroup;
}  // namespace SceneTools

namespace Ostrel {

// The first scene player of the group whose name equals the text, or null.
SceneTools::ScenePlayer* FindSceneByName(const SceneTools::ScenePlayersGroup& scenes, const std::string& name);

}  // namespace Ostrel
