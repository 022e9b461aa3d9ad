#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace CorvaneEngine {
class Camera;
class GUIWindow;
class ParticleSystem;
class SpriteGroup;
}  // namespace CorvaneEngine

namespace GameTools {
class DataKeeper;
class MusicBox;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {

// The sample game's first place as the program shows it until the game's screens take
// over: the backdrop and the place's objects as sprites in the GUI's back and middle
// layers (the GUI's units are the game's pixels), the lamp on the gate post (a looping
// video sprite with an alpha video) in the middle layer, a few drifting leaves (a sprite
// group) and the fireflies (a particle system) drawn over them through an orthographic
// camera of the game's size (one unit a pixel, origin at the bottom left), and the place's
// playlist. Its resources come from the place's "resources.xml" files through its own
// registry. Needs the engine's cameras, shaders, models, sprite groups, particle systems,
// the GUI and the sprite manager; the music is left out when no music box is given.
class SampleScene {
public:
    // The place's playlist.
    static constexpr char kPlaylist[] = "moor_gate";

    SampleScene(uint32_t gameWidth, uint32_t gameHeight, GameTools::MusicBox* music);
    // Deletes its sprites, takes its sprite group and particles out of their managers and
    // deletes them, then its registry and its camera.
    ~SampleScene();
    SampleScene(const SampleScene&) = delete;
    SampleScene& operator=(const SampleScene&) = delete;

    // Once a frame, before the engine's update: the playlist moves on.
    void Update();

    CorvaneEngine::Camera* GetCamera() const { return camera_; }
    const std::vector<std::unique_ptr<GameTools::Sprite2D>>& GetSprites() const { return sprites_; }

private:
    // A sprite of a registry model, centred on (x, y), in the layer window.
    void Place(const char* name, float x, float y, CorvaneEngine::GUIWindow* layer);
    void ScatterLeaves();
    void StartFireflies(float x, float y);
    // The lamp's video sprite, looping, in the layer window.
    void LightLamp(CorvaneEngine::GUIWindow* layer);

    CorvaneEngine::Camera* camera_ = nullptr;
    std::unique_ptr<GameTools::DataKeeper> resources_;
    std::vector<std::unique_ptr<GameTools::Sprite2D>> sprites_;
    CorvaneEngine::SpriteGroup* leaves_ = nullptr;
    CorvaneEngine::ParticleSystem* fireflies_ = nullptr;
    std::unique_ptr<GameTools::Sprite2D> lamp_;
    GameTools::MusicBox* music_;
};

}  // namespace TheGame
