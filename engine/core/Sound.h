#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace CorvaneEngine {

class SoundBuffer;
class SoundBufferManager;
struct Timer;

// A sound the game plays: created and owned by the sound manager, opened by its back end
// when it first plays. It remembers its settings (loop, volume, start time) and applies
// them to every playback, keeps a play clock that runs while it plays, and reports its
// state, position and length.
//
// The base keeps what every back end shares: the settings, the play clock and the
// suspend bookkeeping. A buffered sound also has a sound buffer (its data and its
// streaming), released through the buffer manager it came from.
class Sound {
public:
    enum State : int { kPlaying = 0, kPaused = 1, kStopped = 2 };

    // The play clock starts at 0, paused. A buffered sound takes the buffer (owned by the
    // manager) and hands it back when deleted.
    Sound(std::string fileName, bool keepPosition, SoundBufferManager* bufferManager = nullptr,
          SoundBuffer* buffer = nullptr);
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // With false: a playing sound pauses and remembers that it was playing (once; a second
    // suspension changes nothing). With true: a sound that was playing when suspended plays on.
    virtual void Suspend(bool resume);
    // Starts or resumes the play clock; false when the sound could not start.
    virtual bool Play();
    virtual void Pause();
    virtual void Stop();
    virtual void SetLoop(bool loop);
    // 0 to 1.
    virtual void SetVolume(float volume);
    // Kept and handed on with every play; no back end applies it.
    virtual void SetParameter(float parameter);
    virtual int GetState() const = 0;
    // Seconds played: the play clock's time.
    virtual float GetCurrentTime();
    // Seconds: the buffer's duration, 0 without a buffer.
    virtual float GetLength();
    // Where the next playback starts, in seconds (handed to the buffer too).
    virtual void SetStartTime(float seconds);
    virtual float GetTime();
    // Applies the start time to the playback that just began.
    virtual void ApplyStartTime();

    const std::string& GetFileName() const { return fileName_; }
    bool GetLoop() const { return loop_; }
    float GetVolume() const { return volume_; }
    float GetParameter() const { return parameter_; }
    float GetStartTime() const { return startTime_; }
    bool GetKeepPosition() const { return keepPosition_; }
    bool IsBuffered() const { return buffer_ != nullptr; }
    SoundBuffer* GetBuffer() const { return buffer_; }
    SoundBufferManager* GetBufferManager() const { return bufferManager_; }
    // Whether the last suspension has been undone, and what the sound was doing then.
    bool IsResumed() const { return resumed_; }
    int GetSuspendedState() const { return suspendedState_; }

protected:
    void RunPlayClock();
    void PausePlayClock();
    // Back to 0, paused.
    void ResetPlayClock();
    // A stopped sound has nothing to resume.
    void MarkStopped();

    float startTime_ = 0.0f;

private:
    std::unique_ptr<Timer> ownClock_;  // only while no timer manager exists
    Timer* playClock_;
    std::string fileName_;
    bool keepPosition_;
    SoundBufferManager* bufferManager_;
    SoundBuffer* buffer_;
    bool loop_ = false;
    float volume_ = 1.0f;
    float parameter_ = 1.0f;
    bool resumed_ = true;
    int suspendedState_ = kStopped;
};

}  // namespace CorvaneEngine
