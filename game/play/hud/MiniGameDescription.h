#pragma once

#include <memory>

namespace CorvaneEngine {
class GUITextLabel;
class GUIWindow;
}  // namespace CorvaneEngine
namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools
namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

// The small panel that drops in from the top edge with the running mini-game's description:
// its background follows y(t) = a t² + b t, from 0 when shown (t = 0) over a 5-unit rise
// to -100 when hidden (t = 1), in a quarter of a second.
class MiniGameDescription {
public:
    static constexpr const char* kSceneFile = "data\\ingame_ui\\ui_minigame_description.xml";
    static constexpr float kOvershoot = 5.0f;
    static constexpr float kHiddenOffset = -100.0f;

    // Missing layers end the game.
    MiniGameDescription(CorvaneEngine::GUIWindow* parent, GameTools::DataKeeper* resources,
                        GameTools::SoundLibrary* sounds, SceneTools::SceneVariableManager* variables);
    virtual ~MiniGameDescription();
    MiniGameDescription(const MiniGameDescription&) = delete;
    MiniGameDescription& operator=(const MiniGameDescription&) = delete;

    void Update();
    // The background's height at slide value t.
    float CurveAt(float t) const { return a_ * t * t + b_ * t; }

    void SetShown(bool shown) { shown_ = shown; }
    bool IsShown() const { return shown_; }
    float GetSlide() const { return t_; }
    CorvaneEngine::GUITextLabel* GetText() const { return text_; }
    CorvaneEngine::GUIWindow* GetParentControl() const { return parent_; }
    CorvaneEngine::GUIWindow* GetBackground() const { return background_; }
    SceneTools::ScenePlayer* GetScene() const { return scene_.get(); }

private:
    CorvaneEngine::GUIWindow* RequireControl(const char* path) const;

    GameTools::DataKeeper* resources_;
    std::unique_ptr<SceneTools::ScenePlayer> scene_;
    CorvaneEngine::GUIWindow* parent_ = nullptr;
    CorvaneEngine::GUIWindow* background_ = nullptr;
    CorvaneEngine::GUITextLabel* text_ = nullptr;
    float t_ = 1.0f;
    float a_ = 0.0f;
    float b_ = 0.0f;
    bool shown_ = false;
};

}  // namespace TheGame
