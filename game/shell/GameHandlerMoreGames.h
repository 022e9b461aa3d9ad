#pragma once

#include <string>

#include "framework/GameHandlerBase.h"

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

// Opens the web address of a shortcut file when the scripts name one in
// "_open_game_site": the file is the value + ".url", read through the engine's file
// system (loose or packed), and only its http or https address is handed to the desktop.
// The request is cleared whether or not anything was opened.
class GameHandlerMoreGames : public GameFramework::GameHandlerBase {
public:
    static constexpr char kSiteVariable[] = "_open_game_site";

    explicit GameHandlerMoreGames(SceneTools::SceneVariableManager& variables);

    void Update() override;
    std::string GetName() override { return "GameHandlerMoreGames"; }

    // Opens the address of an engine-path shortcut file; a missing file does nothing
    // silently, a refused or unopened address is logged.
    static void OpenShortcut(const std::string& fileName);

private:
    std::string& site_;
};

}  // namespace TheGame
