/*
 * Fills the option fields from two sources: the sound library for the volumes, the configuration
 * for full screen and cursors. Both methods write the same public fields, so calling either
 * replaces values edited there. Neither applies the values to the game.
 */
#include "framework/GameHandlerOptionsBase.h"

#include <cstdlib>

#include "tools/SoundLibrary.h"

namespace GameFramework {
namespace {

float GroupVolume(GameTools::SoundLibrary& library, const char* name) {
    const int index = library.FindGroup(name);
    return index < 0 ? 0.0f : library.GetGroup(index).volume;
}

}  // namespace

GameHandlerOptionsBase::GameHandlerOptionsBase(GameTools::SoundLibrary& soundLibrary) : soundLibrary_(soundLibrary) {
    // Without a configuration the pointer stays null, and ReadCurrentOptions then reports full
    // screen as off.
    if (CorvaneEngine::Config* config = CorvaneEngine::Config::Instance()) {
        engineVariables_ = config->GetEngineVariables();
    }
}

void GameHandlerOptionsBase::ReadCurrentOptions() {
    musicVolume = GroupVolume(soundLibrary_, "music");
    environmentVolume = GroupVolume(soundLibrary_, "environment");
    soundVolume = GroupVolume(soundLibrary_, "sounds");
    voiceVolume = GroupVolume(soundLibrary_, "voices");
    const bool* fullScreenValue = engineVariables_ != nullptr ? engineVariables_->fullScreen : nullptr;
    fullScreen = (fullScreenValue != nullptr && *fullScreenValue) ? 1 : 0;
    customCursors = 0;
    if (CorvaneEngine::Config* config = CorvaneEngine::Config::Instance()) {
        // Text that does not start with a number gives 0, so "true" reads as off while "2" is
        // stored as 1.
        customCursors = std::atoi(config->GetValueAsString("ui_custom_cursors").c_str()) != 0 ? 1 : 0;
    }
}

void GameHandlerOptionsBase::SetDefaultOptions() {
    musicVolume = soundLibrary_.GetDefaultMusicVolume();
    environmentVolume = soundLibrary_.GetDefaultEnvironmentVolume();
    soundVolume = soundLibrary_.GetDefaultSoundVolume();
    voiceVolume = soundLibrary_.GetDefaultVoiceVolume();
    fullScreen = 1;
    customCursors = 1;
}

}  // namespace GameFramework
