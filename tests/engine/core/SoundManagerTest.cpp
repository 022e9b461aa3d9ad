/*
 * Drives the SoundManager with sounds and a sound system that only keep state and count calls, so
 * no device is needed. Play, stop and pause requests go to the manager, which either acts on the
 * sound at once or holds the request until SetActive(true) carries it out. The tests then read the
 * counters and states straight from the fake sounds. Ids, suspending, the retry after a refused
 * play and the sharing of buffers by name are each covered in turn.
 */
#include "engine/core/SoundManager.h"

#include "engine/core/Sound.h"
#include "engine/core/SoundBufferManager.h"
#include "engine/core/SoundBuffer_BASS.h"
#include "engine/core/SoundSystem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using CorvaneEngine::Sound;
using CorvaneEngine::SoundManager;
using CorvaneEngine::SoundSystem;

// A sound that only keeps its state and counts what is asked of it.
class FakeSound final : public Sound {
public:
    using Sound::Sound;

    // Counts the attempt whether or not it succeeds. While refusePlays is above 0 it takes one off
    // and fails, as a device without a free channel might, and the base class is not called.
    bool Play() override {
        ++plays;
        if (refusePlays > 0) {
            --refusePlays;
            state = kStopped;
            return false;
        }
        Sound::Play();
        state = kPlaying;
        return true;
    }
    void Pause() override {
        Sound::Pause();
        state = kPaused;
    }
    // Counts each call, even on a sound that is already stopped, so a test can show that a sound
    // was left alone.
    void Stop() override {
        Sound::Stop();
        ++stops;
        state = kStopped;
    }
    int GetState() const override { return state; }
    void ApplyStartTime() override { ++startTimesApplied; }

    int state = kStopped;
    int plays = 0;
    int stops = 0;
    int startTimesApplied = 0;
    // How many of the coming Play calls fail: with 1 the first attempt is refused and the second
    // works.
    int refusePlays = 0;
};

// Makes fake sounds but real buffer objects. The tests delete none of what it creates and leave
// that to the manager.
class FakeSoundSystem final : public SoundSystem {
public:
    Sound* CreateSound(const std::string& fileName, bool, bool keepPosition) override {
        return new FakeSound(fileName, keepPosition);
    }
    Sound* CloneSound(const Sound& sound) override {
        return new FakeSound(sound.GetFileName(), sound.GetKeepPosition());
    }
    CorvaneEngine::SoundBuffer* CreateSoundBuffer(const std::string& fileName, uint8_t* scratch, bool keep) override {
        ++buffersCreated;
        return new CorvaneEngine::SoundBuffer_BASS(fileName, scratch, keep);
    }
    // Counted apart from creation, since the buffer test has to tell which of the two the manager
    // chose; the result is simply a new buffer of the same name.
    CorvaneEngine::SoundBuffer* CloneSoundBuffer(const CorvaneEngine::SoundBuffer& buffer, uint8_t* scratch) override {
        ++buffersCloned;
        return new CorvaneEngine::SoundBuffer_BASS(buffer.GetFileName(), scratch, buffer.GetKeep());
    }

    int buffersCreated = 0;
    int buffersCloned = 0;
};

class SoundManagerTest : public ::testing::Test {
protected:
    // The system goes in before the manager and comes out after it, so it is there for the
    // manager's whole life.
    SoundManagerTest() {
        SoundSystem::Instance(system_);
        SoundManager::Instance(new SoundManager());
    }
    ~SoundManagerTest() override {
        SoundManager::Reset();
        SoundSystem::Reset();
    }

    SoundManager& Manager() { return *SoundManager::Instance(); }
    // The cast is sound because the installed system creates nothing but FakeSound. The default
    // name lets many sounds share one file name.
    FakeSound* Create(const std::string& name = "a.wav") {
        return static_cast<FakeSound*>(Manager().CreateSound(name, false, false));
    }

    // Made before the constructor body runs and then handed to the SoundSystem holder. The fixture
    // never deletes it, and the pointer must not be used after the reset.
    FakeSoundSystem* system_ = new FakeSoundSystem;
};

TEST_F(SoundManagerTest, FreedIdsAreReusedFirstInFirstOut) {
    std::vector<Sound*> sounds;
    for (int i = 0; i < 7; ++i) sounds.push_back(Create());
    // Of the ids 0 to 6, first 3 and then 5 become free, and the next two sounds must get them in
    // that order. The slot count stays at 7 because no new slot was needed.
    Manager().DestroySound(sounds[3]);
    Manager().DestroySound(sounds[5]);
    EXPECT_EQ(Manager().GetSoundCount(), 5u);
    Sound* first = Create();
    Sound* second = Create();
    EXPECT_EQ(Manager().FindSoundId(first), 3);
    EXPECT_EQ(Manager().FindSoundId(second), 5);
    EXPECT_EQ(Manager().GetSlotCount(), 7u);
    // A reused id goes to the end of the creation order.
    EXPECT_EQ(Manager().GetSound(Manager().GetSoundCount() - 1), second);
    // The free ids are used up, so this sound opens a new slot with id 7.
    Sound* fresh = Create();
    EXPECT_EQ(Manager().FindSoundId(fresh), 7);

    // A sound the manager does not hold, and null, are ignored.
    FakeSound stranger("x.wav", false);
    // The stranger lives on the stack, so a manager that deleted it without looking it up would
    // break the test.
    Manager().DestroySound(&stranger);
    Manager().DestroySound(nullptr);
    // Five sounds were left, two took reused ids and one a new slot, which makes 8.
    EXPECT_EQ(Manager().GetSoundCount(), 8u);
}

TEST_F(SoundManagerTest, RequestsWaitWhileInactiveAndTheLastOneWins) {
    FakeSound* sound = Create();
    Manager().SetActive(false);
    Manager().Play(sound, true);
    Manager().Stop(sound);
    Manager().Play(sound, true);
    // Three requests for one sound leave a single entry that holds the last of them, and nothing
    // has reached the sound so far.
    EXPECT_EQ(Manager().GetPendingRequestCount(), 1u);
    EXPECT_EQ(Manager().GetPendingRequest(sound), SoundManager::kPlayRequest);
    EXPECT_EQ(sound->plays, 0);

    Manager().SetActive(true);
    EXPECT_EQ(sound->plays, 1);
    EXPECT_EQ(sound->startTimesApplied, 1);
    EXPECT_EQ(sound->state, Sound::kPlaying);
    EXPECT_EQ(Manager().GetPendingRequestCount(), 0u);

    // Active: a stop acts at once and leaves nothing behind; a play that is not "now" waits
    // for the next activation, as do requested pauses.
    Manager().Stop(sound);
    EXPECT_EQ(sound->state, Sound::kStopped);
    EXPECT_EQ(Manager().GetPendingRequestCount(), 0u);
    Manager().Play(sound, false);
    EXPECT_EQ(sound->state, Sound::kStopped);
    // The manager is already active here; the call still runs a pass that carries out what is
    // waiting.
    Manager().SetActive(true);
    EXPECT_EQ(sound->state, Sound::kPlaying);
    Manager().RequestPause(sound);
    EXPECT_EQ(sound->state, Sound::kPlaying);
    Manager().SetActive(true);
    EXPECT_EQ(sound->state, Sound::kPaused);
}

TEST_F(SoundManagerTest, DestroyingASoundDropsItsWaitingRequest) {
    FakeSound* kept = Create();
    FakeSound* doomed = Create();
    Manager().SetActive(false);
    // The doomed sound's request comes first, so a stale entry would be met before the kept one.
    Manager().Play(doomed, true);
    Manager().Play(kept, true);
    Manager().DestroySound(doomed);
    EXPECT_EQ(Manager().GetPendingRequestCount(), 1u);
    Manager().SetActive(true);  // under AddressSanitizer a stale request would be a use after free
    EXPECT_EQ(kept->plays, 1);
}

TEST_F(SoundManagerTest, ARefusedPlayStopsTheFirstOtherNonLoopingSoundAndTriesOnce) {
    FakeSound* looping = Create();
    looping->SetLoop(true);
    FakeSound* stopped = Create();
    FakeSound* paused = Create();
    FakeSound* playing = Create();
    FakeSound* wanted = Create();
    for (FakeSound* sound : {looping, playing}) Manager().Play(sound, true);
    // By creation order the sounds now are looping, stopped, paused, playing and wanted, and the
    // paused one still counts as a candidate for being stopped.
    Manager().Play(paused, true);
    Manager().Pause(paused);

    wanted->refusePlays = 1;
    Manager().Play(wanted, true);
    // One refused attempt, then a second after another sound was stopped.
    EXPECT_EQ(wanted->plays, 2);
    EXPECT_EQ(wanted->state, Sound::kPlaying);
    EXPECT_EQ(paused->state, Sound::kStopped);  // first in creation order that sounds and does not loop
    EXPECT_EQ(looping->state, Sound::kPlaying);
    EXPECT_EQ(playing->state, Sound::kPlaying);
    // A sound that is already stopped would free nothing, so it is passed over although it comes
    // before the paused one.
    EXPECT_EQ(stopped->stops, 0);

    // Refused twice: one more sound stopped, and the sound simply stays stopped.
    wanted->Stop();
    // The paused sound was stopped in the first round, so the search now gets as far as the
    // playing one. The looping sound is spared even when the second attempt fails too.
    wanted->refusePlays = 2;
    Manager().Play(wanted, true);
    EXPECT_EQ(wanted->state, Sound::kStopped);
    EXPECT_EQ(playing->state, Sound::kStopped);
    EXPECT_EQ(looping->state, Sound::kPlaying);
    // Two Play requests through the manager, with four attempts between them, apply the start time
    // twice in all.
    EXPECT_EQ(wanted->startTimesApplied, 2);
}

TEST_F(SoundManagerTest, SuspendingPausesWhatPlaysAndResumesOnlyThat) {
    FakeSound* playing = Create();
    FakeSound* paused = Create();
    FakeSound* stoppedWhileSuspended = Create();
    for (FakeSound* sound : {playing, paused, stoppedWhileSuspended}) Manager().Play(sound, true);
    // This pause comes before the suspension, so the later resume must not touch it.
    Manager().Pause(paused);

    Manager().SetActive(false);
    Manager().SetActive(false);  // a second inactive frame changes nothing
    EXPECT_EQ(playing->state, Sound::kPaused);
    EXPECT_EQ(playing->plays, 1);
    Manager().Stop(stoppedWhileSuspended);

    Manager().SetActive(true);
    EXPECT_EQ(playing->state, Sound::kPlaying);
    // The resume goes through the sound's own Play, which brings the count from 1 to 2.
    EXPECT_EQ(playing->plays, 2);
    EXPECT_EQ(paused->state, Sound::kPaused);
    // It was playing when suspended, but its stop came after: it stays stopped.
    EXPECT_EQ(stoppedWhileSuspended->state, Sound::kStopped);
    EXPECT_EQ(stoppedWhileSuspended->plays, 1);
}

TEST_F(SoundManagerTest, ResetListenerFacesDownTheNegativeZAxis) {
    // Moves the listener away from the origin first, so that the reset has a position to undo.
    system_->SetListenerPosition({1, 2, 3});
    system_->ResetListener();
    const auto& front = system_->GetListenerFront();
    const auto& top = system_->GetListenerTop();
    EXPECT_EQ((std::vector<float>{front.x, front.y, front.z, top.x, top.y, top.z}),
              (std::vector<float>{0, 0, -1, 0, 1, 0}));
    EXPECT_EQ(system_->GetListenerPosition().x, 0.0f);
}

TEST_F(SoundManagerTest, BuffersOfANameAlreadyHeldAreClonedAndIdsRecycled) {
    CorvaneEngine::SoundBufferManager& buffers = *Manager().GetBufferManager();
    // The system and the manager must refer to the same buffer manager, not to one each.
    EXPECT_EQ(system_->GetBufferManager(), &buffers);
    CorvaneEngine::SoundBuffer* first = buffers.GetBuffer("music.ogg", false);
    CorvaneEngine::SoundBuffer* second = buffers.GetBuffer("music.ogg", false);
    // Names are compared with their case, so this is a new buffer and not a clone: two created and
    // one cloned in all.
    CorvaneEngine::SoundBuffer* other = buffers.GetBuffer("Music.ogg", false);
    EXPECT_EQ(system_->buffersCreated, 2);
    EXPECT_EQ(system_->buffersCloned, 1);
    buffers.ReleaseBuffer(first);
    EXPECT_EQ(buffers.GetBufferCount(), 2u);
    // Releasing the first buffer freed id 0, which the next one takes, while the other two keep
    // their ids 1 and 2.
    EXPECT_EQ(buffers.FindBufferId(buffers.GetBuffer("x.ogg", false)), 0);
    EXPECT_EQ(buffers.FindBufferId(second), 1);
    EXPECT_EQ(buffers.FindBufferId(other), 2);
}

}  // namespace
