#pragma once

#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/RecycledSlots.h"

#include <map>
#include <memory>
#include <string>

namespace CorvaneEngine {

class Sound;
class SoundBufferManager;

// Owns every sound the game creates and suspends and resumes them all together. While
// the game is inactive, play, pause and stop requests wait (one per sound, the last one
// wins) and are carried out when it is active again; the engine makes it active late in
// every frame, so queued plays start in the frame that asked for them.
class SoundManager : public GlobalPointerHolder<SoundManager> {
public:
    enum Request : int { kPlayRequest = 0, kPauseRequest = 1, kStopRequest = 2 };

    // Makes the buffer manager and gives it to the sound system, which must exist (else
    // throws Error).
    SoundManager();
    // Deletes every live sound in creation order, then the buffer manager.
    virtual ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // A stopped sound, owned by the manager until DestroySound; nothing is opened yet.
    Sound* CreateSound(const std::string& fileName, bool loadIntoMemory, bool keepPosition);
    // Deletes a sound of the manager together with its waiting request; null and sounds
    // the manager does not hold are ignored.
    void DestroySound(Sound* sound);

    // With now and while active: plays at once (when the device refuses, stops the first
    // other non-looping sound that is not stopped and tries once more), then applies the
    // sound's start time. Otherwise only records a play request.
    void Play(Sound* sound, bool now);
    void Stop(Sound* sound);
    void Pause(Sound* sound);
    // A pause at the next SetActive(true), whatever the active flag.
    void RequestPause(Sound* sound);
    // Active: carries out the waiting requests. Then every sound is suspended (false) or
    // resumed (true), and every sound buffer updated.
    void SetActive(bool active);

    bool IsActive() const { return active_; }
    // Live sounds in creation order.
    size_t GetSoundCount() const { return sounds_.LiveCount(); }
    Sound* GetSound(size_t index) const { return sounds_.Live(index); }
    // Sound slots ever made, empty ones included.
    size_t GetSlotCount() const { return sounds_.SlotCount(); }
    // The sound's id, or -1 when the manager does not hold it.
    int64_t FindSoundId(const Sound* sound) const { return sounds_.FindId(sound); }
    // The request waiting for the sound, or -1.
    int GetPendingRequest(const Sound* sound) const;
    size_t GetPendingRequestCount() const { return pending_.size(); }
    SoundBufferManager* GetBufferManager() const { return bufferManager_.get(); }

private:
    void StopOneToMakeRoom(const Sound* sound);

    std::unique_ptr<SoundBufferManager> bufferManager_;
    RecycledSlots<Sound> sounds_;
    std::map<Sound*, Request> pending_;
    bool active_ = true;
};

}  // namespace CorvaneEngine
