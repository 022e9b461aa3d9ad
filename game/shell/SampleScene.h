#pragma once

#include <cstdint>
#include <memory>

namespace CorvaneEngine {
class Camera;
class ParticleSystem;
}  // namespace CorvaneEngine

namespace GameTools {
class DataKeeper;
class MusicBox;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

// The sample game's first place as the program shows it until the game's screens take
// over: a scene player of the place's scene file (backdrop, objects, the lamp's looping
// video, drifting leaves, and the lantern's close-up that a click opens, driven by the
// place's Lua scripts) in the GUI's back layer (the GUI's units are the game's pixels), the
// fireflies (a particle system) drawn over it through an orthographic camera of the game's
// size (one unit a pixel, origin at the bottom left), and the place's playlist (the sound
// handler moves it on). Its resources come from the place's "resources.xml" files through
// its own registry. The music is left out when no music box is given; without a text
// database or sound library the scene has none.
class SampleScene {
public:
    // The place's playlist and scene file.
    static constexpr char kPlaylist[] = "moor_gate";
    static constexpr char kSceneFile[] = "data\\scenes\\moor_gate\\moor_gate.xml";

    // Builds and starts the scene; a scene file that cannot be loaded ends the program.
    SampleScene(uint32_t gameWidth, uint32_t gameHeight, GameTools::MusicBox* music,
                GUITools::GUITextTool* texts = nullptr, GameTools::SoundLibrary* sounds = nullptr);
    // Deletes the scene player, takes the fireflies out of their manager and deletes them,
    // then its registry and its camera.
    ~SampleScene();
    SampleScene(const SampleScene&) = delete;
    SampleScene& operator=(const SampleScene&) = delete;

    // The place's frame: the scene player's update.
    void Update();

    CorvaneEngine::Camera* GetCamera() const { return camera_; }
    SceneTools::ScenePlayer* GetPlayer() const { return player_.get(); }

private:
    void StartFireflies(float x, float y);

    CorvaneEngine::Camera* camera_ = nullptr;
    std::unique_ptr<GameTools::DataKeeper> resources_;
    std::unique_ptr<SceneTools::ScenePlayer> player_;
    CorvaneEngine::ParticleSystem* fireflies_ = nullptr;
    GameTools::MusicBox* music_;
};

}  // namespace TheGame
