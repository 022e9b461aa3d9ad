/*
 * Plays small generated sound files through Sound_BASS and judges them by the mixed output as well
 * as by the state they report. A test writes a file into the SoundWorld, creates a sound through
 * its manager, mixes some milliseconds and then measures the end of the output. Time moves only as
 * far as a test mixes, so positions can be compared with exact numbers. All sounds of a test share
 * one output, so one that is still playing would be heard in later measurements. The start-up test
 * stands apart from the fixture and fills and resets the global holders itself.
 */
#include "engine/core/Sound_BASS.h"

#include "tests/engine/core/SoundTestWorld.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include "platform/system/Utf8.h"

#include <cmath>

namespace {

using namespace AudioTest;
using CorvaneEngine::Sound;
using CorvaneEngine::Sound_BASS;
using SoundTest::kRate;
using SoundTest::SoundWorld;

// One way of creating a sound: the flag goes to CreateSound, and the name tells the two apart in
// failure messages.
struct SoundKind {
    const char* name;
    bool sample;
};
constexpr SoundKind kKinds[] = {{"stream", false}, {"sample", true}};

class SoundBackEndTest : public ::testing::Test {
protected:
    // A 1 kHz tone of that many seconds under data\audio\.
    std::string Tone(const std::string& name, double seconds) {
        // The sine has a peak of 0.8, which the level checks below rely on. The frame count is cut
        // down to a whole number, and the returned path is the one to hand to Create.
        const std::string path = "data\\audio\\" + name;
        world_.WriteFile(path, Wav16(Sine(1000, 0.8, kRate, static_cast<size_t>(seconds * kRate)), 1, kRate));
        return path;
    }
    // The cast holds as long as the world's manager makes Sound_BASS objects. The caller gets a
    // reference only and must not delete the sound.
    Sound_BASS& Create(const std::string& path, bool sample) {
        return static_cast<Sound_BASS&>(*world_.Manager().CreateSound(path, sample, false));
    }
    // Measures the tail of the output. At least that many milliseconds must have been mixed
    // before, or the start frame would fall before the beginning.
    double RmsOfLast(uint32_t milliseconds) const {
        const size_t frames = size_t{milliseconds} * kRate / 1000;
        return Rms(world_.output, 0, world_.OutputFrames() - frames, frames);
    }

    SoundWorld world_;
};

TEST_F(SoundBackEndTest, PlayResumesAPausedSoundAndRestartsAPlayingOne) {
    const std::string path = Tone("tone.wav", 2.0);
    for (const SoundKind& kind : kKinds) {
        Sound_BASS& sound = Create(path, kind.sample);
        ASSERT_TRUE(sound.Play()) << kind.name;
        world_.MixMilliseconds(500);
        sound.Pause();
        // The 200 ms mixed during the pause must be silent and must not count: the time stays at
        // 0.5 s, and 100 ms after the resume it is 0.6 s.
        world_.MixMilliseconds(200);
        EXPECT_EQ(RmsOfLast(200), 0.0) << kind.name;
        EXPECT_FLOAT_EQ(sound.GetCurrentTime(), 0.5f) << kind.name;

        ASSERT_TRUE(sound.Play());
        world_.MixMilliseconds(100);
        EXPECT_FLOAT_EQ(sound.GetCurrentTime(), 0.6f) << kind.name;
        // A Play on a sound that is already playing starts it over, so the time drops from 0.6 s
        // to 0.
        ASSERT_TRUE(sound.Play());
        EXPECT_FLOAT_EQ(sound.GetCurrentTime(), 0.0f) << kind.name;
        world_.MixMilliseconds(100);
        // A sine with a peak of 0.8 has an RMS level of 0.8 / sqrt(2), about 0.566, so the tone is
        // heard at its full level.
        EXPECT_NEAR(RmsOfLast(100), 0.8 / std::sqrt(2.0), 0.01) << kind.name;
        EXPECT_EQ(sound.GetState(), Sound::kPlaying);

        // The stop has to silence the output and give the device data back. It also leaves a quiet
        // mix for the next kind, which plays in the same world.
        sound.Stop();
        EXPECT_FALSE(sound.HoldsDeviceData());
        world_.MixMilliseconds(50);
        EXPECT_EQ(RmsOfLast(50), 0.0) << kind.name;
    }
}

TEST_F(SoundBackEndTest, ALoopSetBeforePlayingLoopsAndAnEndedSoundStopsAtTheNextPass) {
    const std::string path = Tone("short.wav", 0.1);
    for (const SoundKind& kind : kKinds) {
        Sound_BASS& looping = Create(path, kind.sample);
        Sound_BASS& once = Create(path, kind.sample);
        // The loop flag is set while the sound is still stopped, so it has to be carried over when
        // playing begins.
        looping.SetLoop(true);
        world_.Manager().Play(&looping, true);
        world_.Manager().Play(&once, true);
        // 300 ms is three times the 0.1 s tone: the single sound ends after the first 100 ms,
        // while the looping one fills the whole time.
        world_.MixMilliseconds(300);
        EXPECT_EQ(once.GetState(), Sound::kPlaying);  // nobody looked yet
        // This call is the pass that notices the ended sound, stops it and frees its device data.
        world_.Manager().SetActive(true);
        EXPECT_EQ(once.GetState(), Sound::kStopped) << kind.name;
        EXPECT_FALSE(once.HoldsDeviceData());
        EXPECT_EQ(looping.GetState(), Sound::kPlaying) << kind.name;
        // Only the looping sound is left in the last 100 ms, so the level is that of one tone,
        // with no gap at the loop point large enough to pull it down.
        EXPECT_NEAR(RmsOfLast(100), 0.8 / std::sqrt(2.0), 0.01) << kind.name;
        // Otherwise the loop would run on into the next kind's measurement.
        looping.Stop();
    }
}

TEST_F(SoundBackEndTest, TheStartTimeActsOncePerPlayAndNeverMovesBack) {
    Sound_BASS& sound = Create(Tone("long.wav", 3.0), false);
    sound.SetStartTime(2.0f);
    world_.Manager().Play(&sound, true);
    EXPECT_FLOAT_EQ(sound.GetTime(), 2.0f);
    world_.MixMilliseconds(100);
    // The start time was used up by the Play above, so this second call must leave the position at
    // 2.0 + 0.1 = 2.1 s; another seek would put it back to 2.0.
    sound.ApplyStartTime();
    EXPECT_FLOAT_EQ(sound.GetTime(), 2.1f);
}

TEST_F(SoundBackEndTest, LengthOfAStoppedSoundComesFromATemporaryStream) {
    const std::string path = Tone("length.wav", 1.5);
    for (const SoundKind& kind : kKinds) {
        Sound_BASS& sound = Create(path, kind.sample);
        // The sound has never been played, so its length has to be found without keeping any
        // device data afterwards.
        EXPECT_FLOAT_EQ(sound.GetLength(), 1.5f) << kind.name;
        EXPECT_FALSE(sound.HoldsDeviceData());
        // A missing file has length 0 and raises no error.
        EXPECT_EQ(Create("data\\audio\\none.wav", kind.sample).GetLength(), 0.0f);
    }
    // Time without a channel is 0, with the back end's note in the log.
    EXPECT_EQ(Create(path, false).GetCurrentTime(), 0.0f);
    EXPECT_TRUE(world_.Logged(u"Sound_BASS::GetCurrentTime() channel wrong"));
}

TEST_F(SoundBackEndTest, FilesThatCannotPlayGiveSilence) {
    // The file begins with the mark of an Ogg page, but what follows is no valid page, so it is
    // reported as damaged.
    world_.WriteFile("data\\audio\\bad.ogg", "OggS" + std::string(200, 'x'));
    // A well-formed WAV header with 12 bits per sample, which is reported as an unsupported layout
    // and not as damage.
    world_.WriteFile("data\\audio\\bad.wav", Riff(Chunk("fmt ", FormatBody(1, 2, 44100, 12)) + Chunk("data", "abcd")));
    struct Case {
        const char* path;
        bool sample;
        std::u16string logged;  // empty: nothing
    };
    // The same missing file is silent in the log as a stream but reported as a sample, so the flag
    // is part of the case.
    const std::vector<Case> cases = {
        {"data\\audio\\missing.wav", false, u""},
        {"data\\audio\\missing.wav", true, u"\nFailed to open '"},
        {"data\\audio\\bad.ogg", false, u"\nFailed to play 'data\\audio\\bad.ogg' sound file - damaged sound data!"},
        {"data\\audio\\bad.ogg", true, u"\nFailed to play 'data\\audio\\bad.ogg' sound file - damaged sound data!"},
        {"data\\audio\\bad.wav", false,
         u"\nFailed to play 'data\\audio\\bad.wav' sound file - unsupported sound layout!"},
    };
    for (const Case& c : cases) {
        // Messages of the case before would otherwise count towards this one's expected number.
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
        Sound_BASS& sound = Create(c.path, c.sample);
        EXPECT_FALSE(sound.Play()) << c.path;
        EXPECT_EQ(sound.GetState(), Sound::kStopped);
        EXPECT_FALSE(sound.HoldsDeviceData());
        world_.MixMilliseconds(50);
        EXPECT_EQ(RmsOfLast(50), 0.0);
        std::vector<std::u16string> log = world_.Log();
        if (c.logged.empty()) {
            EXPECT_TRUE(log.empty()) << c.path;
        } else {
            ASSERT_EQ(log.size(), 1u) << c.path;
            // Only the beginning is compared, since the message for a missing file goes on after
            // the opening quote with text that the table leaves out.
            EXPECT_EQ(log[0].substr(0, c.logged.size()), c.logged) << c.path;
        }
    }
}

TEST_F(SoundBackEndTest, ASuspendedSoundStoppedWhileInactiveStaysSilent) {
    // At 1 s the tone is far longer than the 100 ms mixed at the end, so a sound resumed by
    // mistake would be heard.
    Sound_BASS& sound = Create(Tone("stopped.wav", 1.0), false);
    world_.Manager().Play(&sound, true);
    world_.Manager().SetActive(false);
    EXPECT_EQ(sound.GetState(), Sound::kPaused);
    // The stop arrives while the manager holds the sound as suspended; it must also cancel the
    // resume that SetActive(true) would bring.
    world_.Manager().Stop(&sound);
    world_.Manager().SetActive(true);
    EXPECT_EQ(sound.GetState(), Sound::kStopped);
    world_.MixMilliseconds(100);
    EXPECT_EQ(RmsOfLast(100), 0.0);
}

TEST(SoundStartupTest, WithoutADeviceTheEngineGoesOnSilently) {
    // The message manager has to be there first, because the start-up writes its steps and its
    // failure to it.
    CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"test", u"", false, false, u""));
    {
        // The braces around this variable end its life before the second half, which sets the same
        // name to the dummy driver.
        TestSupport::ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
        EXPECT_FALSE(CorvaneEngine::CreateSoundSystems());
    }
    EXPECT_EQ(CorvaneEngine::SoundSystem::Instance(), nullptr);
    EXPECT_EQ(CorvaneEngine::SoundManager::Instance(), nullptr);
    // The update has to cope with both holders being empty, as a game without sound still calls
    // it.
    CorvaneEngine::UpdateSoundSystems();
    std::vector<std::u16string> log;
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) log.push_back(message.text);
    // The log says why, in SDL's words.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], u"\nInitialization of BASS Subsystem:");
    EXPECT_EQ(log[1], u"...Creating a BASS device...");
    // rfind with position 0 tests for a prefix; the rest of the line is SDL's text, of which only
    // the driver's name is checked.
    EXPECT_EQ(log[2].rfind(u"\n(SoundSystem_BASS): The sound device cannot start: ", 0), 0u)
        << Platform::ToUtf8(log[2]);
    EXPECT_NE(log[2].find(u"no_such_driver"), std::u16string::npos) << Platform::ToUtf8(log[2]);
    // The half-started system is taken down again within the failed call, and that leaves the last
    // line.
    EXPECT_EQ(log[3], u"BASS Subsystem destroying:");

    // With SDL's dummy driver the default device opens and both holders fill.
    TestSupport::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    EXPECT_TRUE(CorvaneEngine::CreateSoundSystems());
    EXPECT_NE(CorvaneEngine::SoundManager::Instance(), nullptr);
    CorvaneEngine::UpdateSoundSystems();
    // The manager goes before the system it works with, and the message manager goes last because
    // taking the system down writes to the log.
    CorvaneEngine::SoundManager::Reset();
    CorvaneEngine::SoundSystem::Reset();
    CorvaneEngine::MessageManager::Reset();
}

}  // namespace
