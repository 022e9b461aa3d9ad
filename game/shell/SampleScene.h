#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace CorvaneEngine {
class Camera;
class Model;
class ParticleSystem;
class SpriteGroup;
}  // namespace CorvaneEngine

namespace GameTools {
class DataKeeper;
class MusicBox;
}

namespace TheGame {

// The sample game's first place as the program shows it until the game's screens take
// over: the backdrop and the place's objects, drawn by the model manager through an
// orthographic camera of the game's size (one unit a pixel, origin at the bottom left),
// a few drifting leaves (a sprite group), the fireflies (a particle system) and the
// place's playlist. Its resources come from the place's "resources.xml" files through its
// own registry. Needs the engine's cameras, shaders, models, sprite groups and particle
// systems; the music is left out when no music box is given (the sound handler moves the
// playlist on).
class SampleScene {
public:
    // The place's playlist.
    static constexpr char kPlaylist[] = "moor_gate";

    SampleScene(uint32_t gameWidth, uint32_t gameHeight, GameTools::MusicBox* music);
    // Takes its models, sprites and particles out of their managers and deletes them, then
    // its registry and its camera.
    ~SampleScene();
    SampleScene(const SampleScene&) = delete;
    SampleScene& operator=(const SampleScene&) = delete;

    CorvaneEngine::Camera* GetCamera() const { return camera_; }
    const std::vector<CorvaneEngine::Model*>& GetModels() const { return models_; }

private:
    // A registered copy of a registry model, centred on (x, y), drawn nearer by `order`.
    void Place(const char* name, float x, float y, float order);
    void ScatterLeaves();
    void StartFireflies(float x, float y);

    CorvaneEngine::Camera* camera_ = nullptr;
    std::unique_ptr<GameTools::DataKeeper> resources_;
    std::vector<CorvaneEngine::Model*> models_;
    CorvaneEngine::SpriteGroup* leaves_ = nullptr;
    CorvaneEngine::ParticleSystem* fireflies_ = nullptr;
    GameTools::MusicBox* music_;
};

}  // namespace TheGame
