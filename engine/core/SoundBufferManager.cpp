#include "engine/core/SoundBufferManager.h"

#include "engine/core/SoundBuffer.h"
#include "engine/core/SoundSystem.h"

namespace CorvaneEngine {

// Left uninitialised: every block is filled before it is handed on, and the pages no
// block reaches are never touched (the engine makes the manager before the first frame).
SoundBufferManager::SoundBufferManager() : scratch_(new uint8_t[kScratchSize]) {}

SoundBufferManager::~SoundBufferManager() {
    for (size_t i = 0; i < buffers_.LiveCount(); ++i) delete buffers_.Live(i);
}

SoundBuffer* SoundBufferManager::GetBuffer(std::string_view fileName, bool keep) {
    SoundSystem* system = SoundSystem::Instance();
    if (system == nullptr) return nullptr;
    SoundBuffer* source = nullptr;
    for (size_t i = 0; i < buffers_.LiveCount(); ++i) {
        if (buffers_.Live(i)->GetFileName() == fileName) {
            if (!buffers_.Live(i)->IsStreamed()) source = buffers_.Live(i);
            break;
        }
    }
    SoundBuffer* buffer = source != nullptr ? system->CloneSoundBuffer(*source, scratch_.get())
                                            : system->CreateSoundBuffer(std::string(fileName), scratch_.get(), keep);
    buffers_.Add(buffer);
    return buffer;
}

void SoundBufferManager::ReleaseBuffer(SoundBuffer* buffer) {
    if (buffer != nullptr && buffers_.Remove(buffer)) delete buffer;
}

}  // namespace CorvaneEngine
