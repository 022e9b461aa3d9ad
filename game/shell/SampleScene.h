#pragma once

#include <cstdint>
#include <vector>

namespace CorvaneEngine {
class Camera;
class Model;
}  // namespace CorvaneEngine

namespace GameTools {
class MusicBox;
}

namespace TheGame {

// The sample game's first place as the program shows it until the game's screens take
// over: the backdrop and the place's objects, drawn by the model manager through an
// orthographic camera of the game's size (one unit a pixel, origin at the bottom left),
// and the place's playlist. Needs the engine's cameras, shaders and models; the music is
// left out when no music box is given.
class SampleScene {
public:
    // The place's playlist.
    static constexpr char kPlaylist[] = "moor_gate";

    SampleScene(uint32_t gameWidth, uint32_t gameHeight, GameTools::MusicBox* music);
    // Takes its models out of the model manager and deletes them, then its camera.
    ~SampleScene();
    SampleScene(const SampleScene&) = delete;
    SampleScene& operator=(const SampleScene&) = delete;

    // Once a frame, before the engine's update: the playlist moves on.
    void Update();

    CorvaneEngine::Camera* GetCamera() const { return camera_; }
    const std::vector<CorvaneEngine::Model*>& GetModels() const { return models_; }

private:
    // A registered copy of a model file, centred on (x, y), drawn nearer by `order`.
    void Place(const char* path, float x, float y, float order);

    CorvaneEngine::Camera* camera_ = nullptr;
    std::vector<CorvaneEngine::Model*> models_;
    GameTools::MusicBox* music_;
};

}  // namespace TheGame
