#pragma once

#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/Vector3.h"

#include <cstdint>
#include <string>

namespace CorvaneEngine {

class Sound;
class SoundBuffer;
class SoundBufferManager;

// The audio device behind every sound: it makes sound objects and sound buffers and
// holds the listener. The listener is only stored; sounds play without position.
class SoundSystem : public GlobalPointerHolder<SoundSystem> {
public:
    SoundSystem() = default;
    virtual ~SoundSystem() = default;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Once per frame.
    virtual void Update() {}
    // A stopped sound of the file, played as a sample loaded into memory or as a stream.
    virtual Sound* CreateSound(const std::string& fileName, bool loadIntoMemory, bool keepPosition) = 0;
    // A stopped sound with another's file and settings.
    virtual Sound* CloneSound(const Sound& sound) = 0;
    virtual SoundBuffer* CreateSoundBuffer(const std::string& fileName, uint8_t* scratch, bool keep) = 0;
    virtual SoundBuffer* CloneSoundBuffer(const SoundBuffer& buffer, uint8_t* scratch) = 0;
    virtual void SetListenerPosition(const Vector3& position);
    virtual void SetListenerOrientation(const Vector3& front, const Vector3& top);
    // Position (0, 0, 0), front (0, 0, -1), top (0, 1, 0).
    virtual void ResetListener();

    // The sound manager's buffer manager, once the sound manager exists (not owned).
    SoundBufferManager* GetBufferManager() const { return bufferManager_; }
    void SetBufferManager(SoundBufferManager* manager) { bufferManager_ = manager; }
    const Vector3& GetListenerPosition() const { return listenerPosition_; }
    const Vector3& GetListenerFront() const { return listenerFront_; }
    const Vector3& GetListenerTop() const { return listenerTop_; }

private:
    SoundBufferManager* bufferManager_ = nullptr;
    Vector3 listenerPosition_;
    Vector3 listenerFront_;
    Vector3 listenerTop_;
};

}  // namespace CorvaneEngine
