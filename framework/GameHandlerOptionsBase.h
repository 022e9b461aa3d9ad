#pragma once

#include "engine/core/Config.h"
#include "framework/GameHandlerBase.h"

namespace GameTools {
class SoundLibrary;
}

namespace GameFramework {

// The base of the options screens: the values they show and edit. Applying edited values
// is the game's work.
class GameHandlerOptionsBase : public GameHandlerBase {
public:
    explicit GameHandlerOptionsBase(GameTools::SoundLibrary& soundLibrary);

    // The four group volumes (0 for a missing group), full screen and custom cursors as
    // they are now.
    virtual void ReadCurrentOptions();
    // The library's default volumes; full screen and custom cursors on.
    virtual void SetDefaultOptions();

    float musicVolume = 0.0f;
    float environmentVolume = 0.0f;
    float soundVolume = 0.0f;
    float voiceVolume = 0.0f;
    unsigned char fullScreen = 0;
    unsigned char customCursors = 0;

protected:
    const CorvaneEngine::Config::EngineVariables* engineVariables_ = nullptr;
    GameTools::SoundLibrary& soundLibrary_;
};

}  // namespace GameFramework
