#pragma once

#include <array>
#include <string>

#include "framework/GameHandlerOptionsBase.h"
#include "game/shell/WindowSceneAccess.h"

namespace CorvaneEngine {
class GUIButton;
class GUICheckBox;
class GUISlider;
}  // namespace CorvaneEngine

namespace TheGame {

// The options window shared by the main menu and play: four volume sliders with preview
// sounds, the full-screen and custom-cursor boxes and the ok, default and cancel buttons,
// under "window_options/controls/". The window's scripts open it and report the buttons
// through one track variable: "1" asks to open, "track" while the handler manages it, then
// "ok", "default" or "cancel". In play the boxes take effect on the click; in the menu on
// "ok".
class OptionsWindowHandler : public GameFramework::GameHandlerOptionsBase {
public:
    enum class Boxes { kOnConfirm, kAtOnce };

    static constexpr uint32_t kTickCount = 1001;
    static constexpr uint32_t kTickStep = 30;
    // Volumes closer than this to the group's are not applied.
    static constexpr float kVolumeTolerance = 0.0011f;
    static constexpr float kPreviewFadeIn = 0.2f;
    static constexpr float kPreviewFadeOut = 0.5f;

    OptionsWindowHandler(GameTools::SoundLibrary& soundLibrary, WindowSceneAccess scene, std::string trackVariable,
                         Boxes boxes);

    void Update() override;

    bool IsBound() const { return bound_; }

protected:
    struct Slider {
        const char* layer;
        const char* group;
        const char* preview;
        float GameHandlerOptionsBase::*volume;
        CorvaneEngine::GUISlider* control;
    };
    struct Backup {
        float music = 0.0f;
        float environment = 0.0f;
        float sound = 0.0f;
        float voice = 0.0f;
        unsigned char fullScreen = 0;
        unsigned char customCursors = 0;
    };

    void Bind();
    void Open();
    void TrackWindow();
    void FollowWindowModeSwitch();
    void TakeBoxesAtOnce();
    void ApplyVolumes();
    void PlayPreviews();
    void Confirm();
    void RestoreDefaults();
    void Cancel();

    void ShowValues();
    void ApplyGroupVolumes();
    void ApplyFullScreen();
    void ApplyCustomCursors();
    bool EngineFullScreen() const;
    std::string& Track() { return *track_; }

    WindowSceneAccess scene_;
    std::string trackVariable_;
    Boxes boxes_;
    bool windowMode_ = false;
    Backup backup_;
    bool bound_ = false;
    std::array<Slider, 4> sliders_;
    CorvaneEngine::GUICheckBox* fullScreenBox_ = nullptr;
    CorvaneEngine::GUICheckBox* customCursorBox_ = nullptr;
    std::array<CorvaneEngine::GUIButton*, 3> buttons_{};
    std::string* track_ = nullptr;
};

}  // namespace TheGame
