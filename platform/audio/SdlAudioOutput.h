#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

// SDL's default output device, asking for interleaved stereo floats on SDL's audio thread.
class SdlAudioOutput {
public:
    using MixFunction = void (*)(void* user, float* stereo, size_t frames);

    // Null when SDL has no device to give; LastFailure then says why, in SDL's words.
    static std::unique_ptr<SdlAudioOutput> Open(uint32_t rate, MixFunction mix, void* user);
    static std::string LastFailure();
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

private:
    SdlAudioOutput(MixFunction mix, void* user) : mix_(mix), user_(user) {}
    static void Callback(void* self, Uint8* stream, int length);

    MixFunction mix_;
    void* user_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace Platform
