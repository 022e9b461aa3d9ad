#pragma once

#include <cstdint>
#include <memory>

namespace CorvaneEngine {
class Camera;
class ParticleSystem;
}  // namespace CorvaneEngine

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {
class ScenePlayer;
}

namespace SampleTest {

// The sample game's first place on its own, without the game around it: a scene player of
// the place's scene file (backdrop, objects, the lamp's looping video, drifting leaves, and
// the lantern's close-up that a click opens, driven by the place's Lua scripts) in the GUI's
// back layer (the GUI's units are the game's pixels), the
// fireflies (a particle system) drawn over it through an orthographic camera of the game's
// size (one unit a pixel, origin at the bottom left). Its resources come from the place's
// "resources.xml" files through its own registry; the scene has no texts and no sounds.
class SamplePlace {
public:
    static constexpr char kSceneFile[] = "data\\scenes\\moor_gate\\moor_gate.xml";

    // Builds and starts the scene; a scene file that cannot be loaded ends the program.
    SamplePlace(uint32_t gameWidth, uint32_t gameHeight);
    // Deletes the scene player, takes the fireflies out of their manager and deletes them,
    // then its registry and its camera.
    ~SamplePlace();
    SamplePlace(const SamplePlace&) = delete;
    SamplePlace& operator=(const SamplePlace&) = delete;

    CorvaneEngine::Camera* GetCamera() const { return camera_; }
    SceneTools::ScenePlayer* GetPlayer() const { return player_.get(); }

private:
    void StartFireflies(float x, float y);

    CorvaneEngine::Camera* camera_ = nullptr;
    std::unique_ptr<GameTools::DataKeeper> resources_;
    std::unique_ptr<SceneTools::ScenePlayer> player_;
    CorvaneEngine::ParticleSystem* fireflies_ = nullptr;
};

}  // namespace SampleTest
