#pragma once

#include "platform/audio/AudioHandles.h"

namespace CorvaneEngine {

// The engine object's sound steps.

// At start, after the input: creates and installs the sound system, then the sound
// manager. When either cannot be made (no working sound device) the engine goes on
// silently: the error is dropped and the holders not filled stay empty. True when both
// exist.
bool CreateSoundSystems(Platform::AudioOutput output = Platform::AudioOutput::DefaultDevice);

// In every frame's system update: the sound system's update, then the sound manager
// made active (queued requests carried out, suspended sounds resumed). Missing sound
// objects are skipped.
void UpdateSoundSystems();

}  // namespace CorvaneEngine
