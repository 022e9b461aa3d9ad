#pragma once

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

// How the HUD's scenes follow the game logic's pause: a running scene pauses with its layer
// animations and resumes with them; its window and its layers take input only while not
// paused.
class ScenePauseControl {
public:
    static void Apply(SceneTools::ScenePlayer& scene, bool paused);
    // Whether the scene's layers accept input now.
    static bool AcceptsInput(const SceneTools::ScenePlayer& scene);
};

}  // namespace TheGame
