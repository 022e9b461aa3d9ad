#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/XMLNode.h"

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

// The scene variables both gameplays share, listed by name in the "name" attributes of
// the root's children in "data\levels\cross_gameplay_vars.xml"; the profile copies them
// from one gameplay's store to the other's at every save.
class CrossGameplayVariables {
public:
    static constexpr char kPath[] = "data\\levels\\cross_gameplay_vars.xml";

    // The listed names in file order, from the engine's file system. No file lists none; a
    // file that cannot be read or parsed ends the game with the reader's message.
    static std::vector<std::string> Load();
    // The names of the root's element children; a child without "name" is logged and skipped.
    static std::vector<std::string> ReadNames(GameTools::XMLNode<char>& root, std::u16string_view fileName);
    // Each listed variable of `to` takes its value in `from` (empty when `from` lacks it).
    static void Copy(const std::vector<std::string>& names, const SceneTools::SceneVariableManager& from,
                     SceneTools::SceneVariableManager& to);
};

}  // namespace TheGame
