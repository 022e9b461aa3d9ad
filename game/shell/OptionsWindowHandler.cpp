/*
 * Keeps the options window, the sound groups and the engine settings in step. Update binds the
 * controls by name, then acts on the text of one script variable: "1" takes a backup and shows the
 * current values, other non-empty text runs one tracking frame, and empty text leaves the handler
 * idle. A tracking frame carries slider ticks into the inherited volume fields and on to the sound
 * groups, before an ok, default or cancel text is handled. The Boxes mode decides whether the
 * check boxes act on the click or wait for ok.
 */
#include "game/shell/OptionsWindowHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Config.h"
#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUISlider.h"
#include "scene/SceneVariableManager.h"
#include "tools/SoundLibrary.h"

namespace TheGame {
namespace {

constexpr char kControls[] = "window_options/controls/";

template <typename Control>
Control* FindControl(const WindowSceneAccess& scene, const std::string& name) {
    return scene.LayerControl<Control>(kControls + name);
}

CorvaneEngine::Config* Configuration() { return CorvaneEngine::Config::Instance(); }

void SaveConfiguration() {
    if (CorvaneEngine::Config* config = Configuration()) config->Save();
}

// State 0 is what IsFired tests for, so a command set here reads as fired. Without a Config the
// call does nothing.
void FireCommand(const char* name) {
    if (CorvaneEngine::Config* config = Configuration()) config->SetCommandState(name, 0);
}

bool IsFired(const char* name) {
    CorvaneEngine::Config* config = Configuration();
    return config != nullptr && config->GetCommandState(name) == 0;
}

}  // namespace

// Each table row ties a slider to its sound group, its preview sound and the inherited field
// holding its volume, so the loops below treat all four alike. The control pointers stay null
// until Bind.
OptionsWindowHandler::OptionsWindowHandler(GameTools::SoundLibrary& soundLibrary, WindowSceneAccess scene,
                                           std::string trackVariable, Boxes boxes)
    : GameHandlerOptionsBase(soundLibrary),
      scene_(std::move(scene)),
      trackVariable_(std::move(trackVariable)),
      boxes_(boxes),
      sliders_{
          {{"slider_music", "music", "sounds/music_volume_slider", &GameHandlerOptionsBase::musicVolume, nullptr},
           {"slider_environment", "environment", "sounds/environment_volume_slider",
            &GameHandlerOptionsBase::environmentVolume, nullptr},
           {"slider_sound", "sounds", "sounds/volume_slider", &GameHandlerOptionsBase::soundVolume, nullptr},
           {"slider_voice", "voices", "sounds/voice_volume_slider", &GameHandlerOptionsBase::voiceVolume, nullptr}}} {}

void OptionsWindowHandler::Update() {
    if (!scene_.IsReady()) return;
    const bool rebindOnRebuild = boxes_ == Boxes::kOnConfirm;
    // Binding comes before the first Track() call, which dereferences a pointer set by Bind. With
    // kOnConfirm a rebuilt scene is bound again, so the cached control pointers are replaced by
    // those of the new scene.
    if (!bound_ || (rebindOnRebuild && scene_.WasRebuilt())) Bind();
    if (Track() == "1") {
        // Open changes the text to "track", so tracking starts with the next Update, when the
        // sliders already show the current volumes.
        Open();
    } else if (!Track().empty()) {
        TrackWindow();
    }
}

void OptionsWindowHandler::Bind() {
    for (Slider& slider : sliders_) {
        slider.control = FindControl<CorvaneEngine::GUISlider>(scene_, slider.layer);
        slider.control->tickCount = kTickCount;
        // Keeps a tick left from before inside the new range of 0 to 1000.
        slider.control->tick = std::min(slider.control->tick, kTickCount - 1);
        slider.control->step = kTickStep;
    }
    fullScreenBox_ = FindControl<CorvaneEngine::GUICheckBox>(scene_, "fullscreen_check_box");
    customCursorBox_ = FindControl<CorvaneEngine::GUICheckBox>(scene_, "custom_cursor_check_box");
    buttons_ = {FindControl<CorvaneEngine::GUIButton>(scene_, "button_1"),
                FindControl<CorvaneEngine::GUIButton>(scene_, "button_2"),
                FindControl<CorvaneEngine::GUIButton>(scene_, "button_0")};
    track_ = &scene_.variables->GetOrCreateVariable(trackVariable_);
    bound_ = true;
}

void OptionsWindowHandler::Open() {
    Track() = "track";
    ReadCurrentOptions();
    // The order must match the fields of Backup. It is taken after ReadCurrentOptions, so Cancel
    // returns to the values in force at opening.
    backup_ = {musicVolume, environmentVolume, soundVolume, voiceVolume, fullScreen, customCursors};
    ShowValues();
}

void OptionsWindowHandler::ShowValues() {
    for (Slider& slider : sliders_) {
        // One tick is a thousandth of full volume: 0.5 becomes tick 500 and 1.0 becomes 1000, the
        // last tick. A negative volume is raised to 0 before the unsigned cast, and larger ones
        // stop at the last tick.
        const auto tick = static_cast<uint32_t>(std::max(0.0f, this->*slider.volume * 1000.0f));
        slider.control->tick = std::min(tick, slider.control->tickCount - 1);
    }
    fullScreenBox_->checked = fullScreen != 0;
    customCursorBox_->checked = customCursors != 0;
}

// Volumes are applied before the buttons are looked at, so Confirm has no volume work left, while
// RestoreDefaults and Cancel overwrite what this frame took from the sliders.
void OptionsWindowHandler::TrackWindow() {
    FollowWindowModeSwitch();
    if (boxes_ == Boxes::kAtOnce) {
        TakeBoxesAtOnce();
    } else {
        customCursors = customCursorBox_->checked ? 1 : 0;
    }
    if (CorvaneEngine::Window* window = CorvaneEngine::Window::Instance()) windowMode_ = window->IsFullScreen();
    ApplyVolumes();
    PlayPreviews();
    if (Track() == "ok") {
        Confirm();
    } else if (Track() == "default") {
        RestoreDefaults();
    } else if (Track() == "cancel") {
        Cancel();
    }
}

void OptionsWindowHandler::FollowWindowModeSwitch() {
    // When the window mode was switched by command, the box takes over the engine's flag, so it
    // doesn't show the mode from before the switch.
    if (IsFired("v_window_change_mode")) fullScreenBox_->checked = EngineFullScreen();
}

void OptionsWindowHandler::TakeBoxesAtOnce() {
    if (fullScreenBox_->IsClicked()) {
        fullScreen = fullScreenBox_->checked ? 1 : 0;
        // The engine's flag is written before the command is fired, so the video update finds the
        // new mode.
        if (engineVariables_ != nullptr && engineVariables_->fullScreen != nullptr) {
            *engineVariables_->fullScreen = fullScreen != 0;
        }
        FireCommand("g_update_video_mode");
        SaveConfiguration();
    }
    if (customCursorBox_->IsClicked()) {
        customCursors = customCursorBox_->checked ? 1 : 0;
        ApplyCustomCursors();
        SaveConfiguration();
    }
}

void OptionsWindowHandler::ApplyVolumes() {
    for (const Slider& slider : sliders_) {
        float& volume = this->*slider.volume;
        volume = static_cast<float>(slider.control->tick) / 1000.0f;
        const int group = soundLibrary_.FindGroup(slider.group);
        const float current = group < 0 ? 0.0f : soundLibrary_.GetGroup(group).volume;
        // One tick is 0.001, inside the tolerance: moving from 500 to 501 sends nothing, 502 does.
        // The comparison is with the group's own volume, so small steps add up until they pass it.
        // A group that isn't found counts as volume 0.
        if (std::fabs(volume - current) <= kVolumeTolerance) continue;
        soundLibrary_.SetGroupVolume(slider.group, volume);
        // The interface sounds have no slider of their own and follow the "sounds" slider.
        if (slider.volume == &GameHandlerOptionsBase::soundVolume) {
            soundLibrary_.SetGroupVolume(GameTools::SoundLibrary::kGuiGroupName, volume);
        }
    }
}

void OptionsWindowHandler::PlayPreviews() {
    for (const Slider& slider : sliders_) {
        const bool playing = soundLibrary_.GetSoundState(slider.preview) == 0;
        // A fade-out already under way runs to its end: started again every frame it would
        // never reach silence, and the sound would never stop.
        const GameTools::SoundLibrary::Entry* entry = soundLibrary_.FindSound(slider.preview);
        const bool fadingOut = entry != nullptr && entry->fading && entry->stopAtFadeEnd;
        // A preview sounds while its slider is busy and fades out afterwards. A slider taken up
        // again during the fade-out asks for the sound once more instead of letting it die away.
        if (slider.control->IsBusy()) {
            if (!playing) {
                soundLibrary_.PlaySound(slider.preview, false, kPreviewFadeIn);
            } else if (fadingOut) {
                soundLibrary_.PlaySound(slider.preview, true, kPreviewFadeIn);
            }
        } else if (playing && !fadingOut) {
            soundLibrary_.StopSound(slider.preview, true, kPreviewFadeOut);
        }
    }
}

void OptionsWindowHandler::Confirm() {
    // With kAtOnce the boxes have already taken effect on their clicks, so just the track variable
    // is cleared, which ends the tracking.
    if (boxes_ == Boxes::kOnConfirm) {
        fullScreen = fullScreenBox_->checked ? 1 : 0;
        ApplyFullScreen();
        customCursors = customCursorBox_->checked ? 1 : 0;
        ApplyCustomCursors();
        SaveConfiguration();
    }
    Track().clear();
}

void OptionsWindowHandler::RestoreDefaults() {
    SetDefaultOptions();
    if (boxes_ == Boxes::kOnConfirm) {
        // In the menu the boxes wait for "ok": they stay as the player left them.
        fullScreen = fullScreenBox_->checked ? 1 : 0;
        customCursors = customCursorBox_->checked ? 1 : 0;
    }
    ApplyGroupVolumes();
    // The sliders must show the defaults now: the next ApplyVolumes reads the volumes back from
    // the ticks and would otherwise bring the old ones back.
    ShowValues();
    if (boxes_ == Boxes::kAtOnce) {
        ApplyFullScreen();
        ApplyCustomCursors();
        SaveConfiguration();
    }
    // Replaces "default", which would otherwise restore the defaults again on every Update.
    Track() = "track";
}

void OptionsWindowHandler::Cancel() {
    musicVolume = backup_.music;
    environmentVolume = backup_.environment;
    soundVolume = backup_.sound;
    voiceVolume = backup_.voice;
    customCursors = backup_.customCursors;
    ApplyGroupVolumes();
    ApplyCustomCursors();
    // With kOnConfirm the window mode changes in Confirm alone, so there is nothing to undo here.
    if (boxes_ == Boxes::kAtOnce) {
        fullScreen = backup_.fullScreen;
        ApplyFullScreen();
    }
    SaveConfiguration();
    Track().clear();
}

// Sets every group without the tolerance test of ApplyVolumes, so even a difference of one tick is
// carried over exactly.
void OptionsWindowHandler::ApplyGroupVolumes() {
    for (const Slider& slider : sliders_) soundLibrary_.SetGroupVolume(slider.group, this->*slider.volume);
    soundLibrary_.SetGroupVolume(GameTools::SoundLibrary::kGuiGroupName, soundVolume);
}

bool OptionsWindowHandler::EngineFullScreen() const {
    return engineVariables_ != nullptr && engineVariables_->fullScreen != nullptr && *engineVariables_->fullScreen;
}

void OptionsWindowHandler::ApplyFullScreen() {
    const bool wanted = fullScreen != 0;
    // Leaves early when the engine is already in the wanted mode, so no needless video update is
    // fired, and when there is no flag to write.
    if (wanted == EngineFullScreen() || engineVariables_ == nullptr || engineVariables_->fullScreen == nullptr) return;
    *engineVariables_->fullScreen = wanted;
    FireCommand("g_update_video_mode");
}

void OptionsWindowHandler::ApplyCustomCursors() {
    CorvaneEngine::Config* config = Configuration();
    if (config != nullptr) config->SetValue("ui_custom_cursors", customCursors != 0 ? "1" : "0");
}

}  // namespace TheGame
