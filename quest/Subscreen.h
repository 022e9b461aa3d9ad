#pragma once

#include <cstdint>
#include <string>

namespace CorvaneEngine {
class GUIButton;
class GUIWindow;
}  // namespace CorvaneEngine

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
class ScenePlayersGroup;
}  // namespace SceneTools

namespace Ostrel {

// A close-up opened over a place's scene: a scene player of the place's group whose
// window fades in while the subscreen is open and out while it is closed. Its scene has a
// "close_button" button and a "darkveil" layer, and a click on either closes it. While a
// child subscreen is open, the parent's close controls take no clicks.
class Subscreen {
public:
    // Opacity per second while fading.
    static constexpr float kFadeSpeed = 4.0f;

    // Creates the scene player in the group under the parent window, its window on the GUI
    // layer, transparent and without input. A scene without "close_button" (or whose
    // "close_button" is no button) or without "darkveil" ends the game.
    Subscreen(const std::string& name, const std::string& sceneFile, SceneTools::ScenePlayersGroup& group,
              CorvaneEngine::GUIWindow* parentWindow, int32_t guiLayer, Subscreen* parent);
    virtual ~Subscreen() = default;
    Subscreen(const Subscreen&) = delete;
    Subscreen& operator=(const Subscreen&) = delete;

    // Opening logs and turns the parent's controls off; closing logs and turns them on.
    void SetOpened(bool opened);
    // Moves the opacity by the frame time × 4 toward 1 (open) or 0 (closed); the window takes
    // input only while its opacity is above 0.0001.
    void UpdateFade();
    // Whether "darkveil" or the close button was clicked this frame while the scene takes input.
    bool IsCloseClicked() const;
    // Turns the input of the close button and of the darkening layer on or off.
    void SetControlsEnabled(bool enabled);
    // The span of GUI layers the scene's windows take above its scene window.
    int32_t GetLayerSpan() const;

    const std::string& GetName() const { return name_; }
    SceneTools::ScenePlayer* GetScene() const { return scene_; }
    bool IsOpened() const { return opened_ != 0; }
    SceneTools::SceneLayer* GetDarkeningLayer() const { return darkveil_; }
    CorvaneEngine::GUIButton* GetCloseButton() const { return closeButton_; }
    Subscreen* GetParent() const { return parent_; }

private:
    void FindControls();

    std::string name_;
    SceneTools::ScenePlayer* scene_ = nullptr;
    uint8_t opened_ = 0;
    SceneTools::SceneLayer* darkveil_ = nullptr;
    CorvaneEngine::GUIButton* closeButton_ = nullptr;
    Subscreen* parent_;
};

}  // namespace Ostrel
