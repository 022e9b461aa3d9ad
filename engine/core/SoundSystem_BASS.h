#pragma once

#include "engine/core/SoundSystem.h"
#include "platform/audio/AudioDevice.h"

#include <memory>

namespace CorvaneEngine {

// The sound system over the audio layer: the default output device at 44100 Hz, stream
// and sample sounds, and sound buffers without a device side.
class SoundSystem_BASS final : public SoundSystem {
public:
    // Opens the device. When it cannot start, throws Error "Unknown error" (the engine then
    // runs without sound). Tests mix on demand instead of through a sound card.
    explicit SoundSystem_BASS(Platform::AudioOutput output = Platform::AudioOutput::DefaultDevice);
    ~SoundSystem_BASS() override;

    Sound* CreateSound(const std::string& fileName, bool loadIntoMemory, bool keepPosition) override;
    Sound* CloneSound(const Sound& sound) override;
    SoundBuffer* CreateSoundBuffer(const std::string& fileName, uint8_t* scratch, bool keep) override;
    SoundBuffer* CloneSoundBuffer(const SoundBuffer& buffer, uint8_t* scratch) override;

    Platform::AudioDevice& GetDevice() { return *device_; }

private:
    std::unique_ptr<Platform::AudioDevice> device_;
};

}  // namespace CorvaneEngine
