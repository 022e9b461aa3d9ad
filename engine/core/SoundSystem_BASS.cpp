/*
 * Opens the audio device and makes the sounds and sound buffers of the game. The constructor
 * either ends with an open device or throws, so the factory methods use the device without a
 * check. Each sound made here keeps a reference to that device and must therefore be deleted
 * before the sound system. The objects returned are not tracked here; they belong to the caller.
 */
#include "engine/core/SoundSystem_BASS.h"

#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/SoundBufferManager.h"
#include "engine/core/SoundBuffer_BASS.h"
#include "engine/core/Sound_BASS.h"
#include "platform/system/Utf8.h"

namespace CorvaneEngine {

SoundSystem_BASS::SoundSystem_BASS(Platform::AudioOutput output) {
    LogMessage(u"\nInitialization of BASS Subsystem:");
    LogMessage(u"...Creating a BASS device...");
    auto opened = Platform::AudioDevice::Open(output, Platform::AudioDevice::kDefaultRate);
    if (!opened.Ok()) {
        std::string reason = Platform::AudioErrorText(opened.error);
        const std::string system = Platform::AudioDevice::LastOpenFailure();
        if (!system.empty()) reason += ": " + system;
        LogError(u"(SoundSystem_BASS): The sound device cannot start: " + Platform::FromUtf8(reason));
        // No destructor runs for a constructor that throws, so the closing log line is written
        // here as well.
        LogMessage(u"BASS Subsystem destroying:");
        throw Error(u"Unknown error");
    }
    device_ = std::move(opened.value);
    ResetListener();
}

SoundSystem_BASS::~SoundSystem_BASS() { LogMessage(u"BASS Subsystem destroying:"); }

Sound* SoundSystem_BASS::CreateSound(const std::string& fileName, bool loadIntoMemory, bool keepPosition) {
    return new Sound_BASS(*device_, fileName, loadIntoMemory, keepPosition);
}

Sound* SoundSystem_BASS::CloneSound(const Sound& source) {
    SoundBufferManager* buffers = source.GetBufferManager();
    SoundBuffer* buffer = nullptr;
    // The clone gets a buffer only when the source is buffered and has a manager to ask; otherwise
    // it is built with null.
    if (source.IsBuffered() && buffers != nullptr) buffer = buffers->GetBuffer(source.GetFileName(), true);
    const auto* bass = dynamic_cast<const Sound_BASS*>(&source);
    // For a source of another Sound class the cast gives null, and the clone becomes a stream.
    auto* clone = new Sound_BASS(*device_, source.GetFileName(), bass != nullptr && bass->IsSample(),
                                 source.GetKeepPosition(), buffers, buffer);
    // The clone has no channel yet, so loop and volume are only stored until its first start.
    clone->SetLoop(source.GetLoop());
    clone->SetVolume(source.GetVolume());
    clone->SetParameter(source.GetParameter());
    return clone;
}

SoundBuffer* SoundSystem_BASS::CreateSoundBuffer(const std::string& fileName, uint8_t* scratch, bool keep) {
    return new SoundBuffer_BASS(fileName, scratch, keep);
}

SoundBuffer* SoundSystem_BASS::CloneSoundBuffer(const SoundBuffer& buffer, uint8_t* scratch) {
    return new SoundBuffer_BASS(buffer.GetFileName(), scratch, buffer.GetKeep());
}

}  // namespace CorvaneEngine
