/*
 * Owns the sounds and the buffer manager, and decides whether a request acts at once or waits.
 * While inactive, Play, Stop and Pause leave one request per sound in pending_, the latest
 * replacing the earlier; SetActive(true) carries them out, then resumes the suspended sounds. A
 * SetActive call with either value also updates the live buffers.
 */
#include "engine/core/SoundManager.h"

#include "engine/core/Error.h"
#include "engine/core/Sound.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SoundBufferManager.h"
#include "engine/core/SoundSystem.h"

namespace CorvaneEngine {

SoundManager::SoundManager() {
    SoundSystem* system = SoundSystem::Instance();
    if (system == nullptr) throw Error(u"(SoundManager::SoundManager): There is no sound system");
    bufferManager_ = std::make_unique<SoundBufferManager>();
    system->SetBufferManager(bufferManager_.get());
}

SoundManager::~SoundManager() {
    // Sounds go before the buffer manager, because a buffered sound's destructor hands its buffer
    // back to it.
    for (size_t i = 0; i < sounds_.LiveCount(); ++i) delete sounds_.Live(i);
    sounds_.Clear();
    pending_.clear();
    SoundSystem* system = SoundSystem::Instance();
    if (system != nullptr && system->GetBufferManager() == bufferManager_.get()) system->SetBufferManager(nullptr);
    bufferManager_.reset();
}

Sound* SoundManager::CreateSound(const std::string& fileName, bool loadIntoMemory, bool keepPosition) {
    Sound* sound = SoundSystem::Instance()->CreateSound(fileName, loadIntoMemory, keepPosition);
    sounds_.Add(sound);
    return sound;
}

void SoundManager::DestroySound(Sound* sound) {
    if (sound == nullptr || !sounds_.Remove(sound)) return;
    // A request left behind would be carried out on the deleted sound.
    pending_.erase(sound);
    delete sound;
}

void SoundManager::Play(Sound* sound, bool now) {
    // With now false the request waits even while active, until the next SetActive(true).
    if (!now || !active_) {
        pending_[sound] = kPlayRequest;
        return;
    }
    if (!sound->Play()) {
        StopOneToMakeRoom(sound);
        sound->Play();
    }
    sound->ApplyStartTime();
}

// Takes the first sound in live order that is neither stopped nor looping; a paused one qualifies
// too. If there is none, nothing is stopped and Play still makes its second try.
void SoundManager::StopOneToMakeRoom(const Sound* sound) {
    for (size_t i = 0; i < sounds_.LiveCount(); ++i) {
        Sound* other = sounds_.Live(i);
        if (other != sound && other->GetState() != Sound::kStopped && !other->GetLoop()) {
            other->Stop();
            return;
        }
    }
}

void SoundManager::Stop(Sound* sound) {
    if (active_) {
        sound->Stop();
    } else {
        pending_[sound] = kStopRequest;
    }
}

void SoundManager::Pause(Sound* sound) {
    if (active_) {
        sound->Pause();
    } else {
        pending_[sound] = kPauseRequest;
    }
}

void SoundManager::RequestPause(Sound* sound) { pending_[sound] = kPauseRequest; }

void SoundManager::SetActive(bool active) {
    // Set before the requests run: Play would otherwise put its request back into pending_ instead
    // of starting the sound.
    active_ = active;
    if (active) {
        std::map<Sound*, Request> requests;
        // Swapped out so that requests made while these run land in an empty map and do not
        // disturb the loop.
        requests.swap(pending_);
        for (const auto& [sound, request] : requests) {
            switch (request) {
                case kPlayRequest:
                    Play(sound, true);
                    break;
                case kPauseRequest:
                    sound->Pause();
                    break;
                case kStopRequest:
                    sound->Stop();
                    break;
            }
        }
    }
    // Comes after the requests, so a sound that Sound::Stop has just reset has nothing left to
    // resume.
    for (size_t i = 0; i < sounds_.LiveCount(); ++i) sounds_.Live(i)->Suspend(active);
    for (size_t i = 0; i < bufferManager_->GetBufferCount(); ++i) bufferManager_->GetLiveBuffer(i)->Update();
}

int SoundManager::GetPendingRequest(const Sound* sound) const {
    auto found = pending_.find(const_cast<Sound*>(sound));
    return found == pending_.end() ? -1 : found->second;
}

}  // namespace CorvaneEngine
