/*
 * Opens a stereo float output on SDL's default device and passes each callback on to the mix
 * function given to Open. The object is its own callback user data, so it must keep its address
 * while the device is open. A successful Open holds one count on SDL's audio subsystem, which the
 * destructor gives back.
 */
#include "platform/audio/SdlAudioOutput.h"

#include "platform/system/SignalStack.h"

namespace Platform {
namespace {

constexpr Uint16 kBufferFrames = 1024;

std::string g_lastFailure;

}  // namespace

std::string SdlAudioOutput::LastFailure() { return g_lastFailure; }

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(uint32_t rate, MixFunction mix, void* user) {
    g_lastFailure.clear();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        g_lastFailure = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(mix, user));
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kBufferFrames;
    wanted.callback = &SdlAudioOutput::Callback;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device really takes.
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->device_ == 0) {
        g_lastFailure = SDL_GetError();
        // device_ is 0 here, so the destructor will not give the count back a second time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused; callbacks start from here.
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOutput::Callback(void* self, Uint8* stream, int length) {
    SignalStack::ForThisThread();  // SDL's audio thread, which this layer does not start
    auto* output = static_cast<SdlAudioOutput*>(self);
    // length is in bytes and a stereo float frame takes 8: 8192 bytes make 1024 frames.
    output->mix_(output->user_, reinterpret_cast<float*>(stream), static_cast<size_t>(length) / (2 * sizeof(float)));
}

}  // namespace Platform
