/*
 * Keeps a sound's settings and drives its play clock, which runs, halts or returns to 0 as Play,
 * Pause and Stop are called. Suspend goes through the virtual Play and Pause, so a back end's
 * overrides take part in it. Both time getters read this clock, not the buffer.
 */
#include "engine/core/Sound.h"

#include "engine/core/SoundBuffer.h"
#include "engine/core/SoundBufferManager.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"

namespace CorvaneEngine {

Sound::Sound(std::string fileName, bool keepPosition, SoundBufferManager* bufferManager, SoundBuffer* buffer)
    : fileName_(std::move(fileName)), keepPosition_(keepPosition), bufferManager_(bufferManager), buffer_(buffer) {
    if (TimerManager* timers = TimerManager::Instance()) {
        playClock_ = timers->CreateTimer(false, 0.0f);
    } else {
        ownClock_ = std::make_unique<Timer>();
        ownClock_->highResolution = false;
        ownClock_->lastReading = GetClockMilliseconds(false);
        playClock_ = ownClock_.get();
    }
    ResetPlayClock();
}

Sound::~Sound() {
    if (buffer_ != nullptr && bufferManager_ != nullptr) bufferManager_->ReleaseBuffer(buffer_);
    // An own clock goes with its unique_ptr; one made by the timer manager is given back to it, if
    // the manager still exists.
    if (!ownClock_) {
        if (TimerManager* timers = TimerManager::Instance()) timers->DestroyTimer(playClock_);
    }
}

void Sound::Suspend(bool resume) {
    if (resume) {
        if (!resumed_ && suspendedState_ == kPlaying) Play();
        resumed_ = true;
        return;
    }
    // The state is taken on the first suspension alone: a second would find kPaused, overwrite
    // kPlaying, and the sound would not play on at resume.
    if (resumed_) {
        suspendedState_ = GetState();
        if (suspendedState_ == kPlaying) Pause();
    }
    resumed_ = false;
}

bool Sound::Play() {
    RunPlayClock();
    return true;
}

void Sound::Pause() { PausePlayClock(); }

void Sound::Stop() {
    ResetPlayClock();
    MarkStopped();
}

void Sound::SetLoop(bool loop) {
    loop_ = loop;
    // A streamed buffer needs the flag itself, since its block filling decides whether to rewind
    // at the end of the data.
    if (buffer_ != nullptr && buffer_->IsStreamed()) buffer_->SetLoop(loop);
}

void Sound::SetVolume(float volume) { volume_ = volume; }

void Sound::SetParameter(float parameter) { parameter_ = parameter; }

float Sound::GetCurrentTime() { return playClock_->GetTime(); }

float Sound::GetLength() { return buffer_ != nullptr ? buffer_->GetDuration() : 0.0f; }

void Sound::SetStartTime(float seconds) {
    startTime_ = seconds;
    if (buffer_ != nullptr) buffer_->SetStartTime(seconds);
}

float Sound::GetTime() { return playClock_->GetTime(); }

void Sound::ApplyStartTime() {}

void Sound::RunPlayClock() { playClock_->Resume(); }

void Sound::PausePlayClock() { playClock_->Pause(); }

void Sound::ResetPlayClock() {
    playClock_->SetTime(0.0f);
    playClock_->Pause();
}

// Stopping during a suspension must clear a remembered kPlaying, or Suspend(true) would start the
// sound again.
void Sound::MarkStopped() {
    resumed_ = true;
    suspendedState_ = kStopped;
}

}  // namespace CorvaneEngine
