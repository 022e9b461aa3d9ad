/*
 * Drives a SoundLibrary through a SoundWorld that supplies its files, sound manager, log and game
 * frames, then checks the resulting volumes, states and messages. The fixture writes four tones
 * and an audio.xml; a test makes and loads the library, calls it by sound or group name and steps
 * frames. A frame is 16 ms long and runs the library's Update, which moves fades on and writes
 * group volumes back to the configuration, so many calls show their effect only after a frame.
 * Config and the sound manager are shared with the library, so what a test puts there before Load
 * is picked up by it.
 */
#include "tools/SoundLibrary.h"

#include "engine/core/FatalError.h"
#include "engine/core/Sound_BASS.h"
#include "engine/core/StringUtils.h"
#include "tests/engine/core/SoundTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

using namespace AudioTest;
using CorvaneEngine::Config;
using CorvaneEngine::Sound;
using CorvaneEngine::Sound_BASS;
using GameTools::SoundLibrary;
using SoundTest::kRate;
using SoundTest::SoundWorld;

// Four different values, so that a group given the wrong default fails its comparison. None of
// them is 1, the volume of a group that has no default.
constexpr float kMusicDefault = 0.8f;
constexpr float kSoundDefault = 0.6f;
constexpr float kVoiceDefault = 0.5f;
constexpr float kEnvironmentDefault = 0.4f;
// The random jitter every application of a volume adds.
constexpr float kJitter = 0.0005f;

// click and tick share one .wav under two names, ambience names a group that does not exist until
// then, and nothing has a count of 0. The raw string keeps the backslashes in the paths single, as
// they must stand in the file.
const char* const kAudioXml = R"(<audio>
  <sounds>
    <click file_name="ui\click.wav"/>
    <menu>
      <open file_name="ui\open.wav" memory="1" loop="1" save_state="1" track="voices"/>
    </menu>
    <tick file_name="ui\click.wav" count="3"/>
  </sounds>
  <ambience file_name="amb.wav" track="weather" count="2"/>
  <nothing file_name="x.wav" count="0"/>
  <music>
    <theme file_name="music\theme.wav" track="music"/>
  </music>
</audio>)";

class SoundLibraryTest : public ::testing::Test {
protected:
    SoundLibraryTest() {
        // Three seconds a tone, longer than the fade test needs: 125 frames to fade in and 32 to
        // fade out are 157 × 16 ms = 2.512 s. A stopped state there comes from the library and not
        // from the end of the file.
        for (const char* file : {"ui\\click.wav", "ui\\open.wav", "amb.wav", "music\\theme.wav"}) {
            world_.WriteFile(std::string("data\\audio\\") + file, Wav16(Sine(1000, 0.8, kRate, kRate * 3), 1, kRate));
        }
        world_.WriteFile("data\\audio\\audio.xml", kAudioXml);
        // Frames can run with no library, before MakeLibrary or after a reset, hence the check.
        // The lambda looks library_ up when it is called, so a library made later is stepped too.
        world_.gameSteps = [this] {
            if (library_) library_->Update();
        };
    }

    // The new library is complete before the assignment destroys the old one, so for a moment both
    // exist when a test calls this again. Load is left to the caller, which lets a test expect it
    // to throw.
    SoundLibrary& MakeLibrary() {
        library_ = std::make_unique<SoundLibrary>(kMusicDefault, kSoundDefault, kVoiceDefault, kEnvironmentDefault);
        return *library_;
    }
    // Files and configuration values must be in place before this call, because Load reads them.
    SoundLibrary& Loaded() {
        MakeLibrary().Load();
        return *library_;
    }
    // The entries of a name, in order.
    std::vector<SoundLibrary::Entry*> Entries(const std::string& name) const {
        // The pointers lead to the library's own entries: they show later changes such as a new
        // lastStartTime, and are valid no longer than the library.
        std::vector<SoundLibrary::Entry*> found;
        for (size_t i = 0; i < library_->GetEntryCount(); ++i) {
            if (library_->GetEntry(i).name == name) found.push_back(&library_->GetEntry(i));
        }
        return found;
    }
    // Takes a name that FindGroup knows; for others the index would be -1.
    float GroupVolume(const char* group) { return library_->GetGroup(library_->FindGroup(group)).volume; }

    // Declared before library_ so that it is destroyed after it: the library destroys its sounds
    // while the world still exists.
    SoundWorld world_;
    std::unique_ptr<SoundLibrary> library_;
};

TEST_F(SoundLibraryTest, SoundsAreNamedByTheirPathInAudioXmlAfterTheGuiSounds) {
    // Made before Load, so the library finds it in the sound manager and gives it entry 0, ahead
    // of the sounds from audio.xml.
    Sound* gui = world_.Manager().CreateSound("data\\gui\\button.wav", true, false);
    SoundLibrary& library = Loaded();
    std::vector<std::string> names;
    for (size_t i = 0; i < library.GetEntryCount(); ++i) names.push_back(library.GetEntry(i).name);
    // Copies are entries of their own: the GUI sound, click, open, 3 × tick, 2 × ambience and
    // theme make 9.
    EXPECT_EQ(names,
              (std::vector<std::string>{"data\\gui\\button.wav", "sounds/click", "sounds/menu/open", "sounds/tick",
                                        "sounds/tick", "sounds/tick", "ambience", "ambience", "music/theme"}));

    SoundLibrary::Entry& guiEntry = library.GetEntry(0);
    EXPECT_EQ(guiEntry.sound, gui);
    EXPECT_EQ(guiEntry.group, library.GetGuiGroup());
    EXPECT_EQ(gui->GetVolume(), kSoundDefault);

    // open sets memory, loop, save_state and track, which give a sample, looping, a kept position
    // and the group voices. click sets none of them and lands in the group sounds. File names
    // start at data\audio, whatever elements the sound is nested in.
    struct Expected {
        const char* name;
        const char* file;
        const char* group;
        bool sample, loop, keepPosition;
    };
    for (const Expected& e : {Expected{"sounds/click", "data\\audio\\ui\\click.wav", "sounds", false, false, false},
                              Expected{"sounds/menu/open", "data\\audio\\ui\\open.wav", "voices", true, true, true},
                              Expected{"ambience", "data\\audio\\amb.wav", "weather", false, false, false}}) {
        SoundLibrary::Entry* entry = library.FindSound(e.name);
        ASSERT_NE(entry, nullptr) << e.name;
        // The cast is unchecked and relies on the manager's sounds being Sound_BASS objects;
        // GetFileName, IsSample and GetKeepPosition are called through it.
        const auto& sound = static_cast<const Sound_BASS&>(*entry->sound);
        EXPECT_EQ(sound.GetFileName(), e.file);
        EXPECT_EQ(library.GetGroup(entry->group).name, e.group);
        EXPECT_EQ(sound.IsSample(), e.sample) << e.name;
        EXPECT_EQ(entry->loop, e.loop) << e.name;
        EXPECT_EQ(sound.GetLoop(), e.loop) << e.name;
        EXPECT_EQ(sound.GetKeepPosition(), e.keepPosition) << e.name;
        EXPECT_EQ(sound.GetVolume(), library.GetGroup(entry->group).volume) << e.name;
    }
    // A group first named by a sound has volume 1 and no variable.
    EXPECT_EQ(GroupVolume("weather"), 1.0f);
    // The two lookups report a miss differently: a group by the index -1, a sound by a null
    // pointer.
    EXPECT_EQ(library.FindGroup("nothing"), -1);
    EXPECT_EQ(library.FindSound("nothing"), nullptr);
    std::vector<std::string> groups;
    for (size_t i = 0; i < library.GetGroupCount(); ++i) groups.push_back(library.GetGroup(static_cast<int>(i)).name);
    // voices stands before sounds although click is read before open, so the first five groups do
    // not follow the order of the file. weather, first named by ambience, is added behind them.
    EXPECT_EQ(groups, (std::vector<std::string>{"_GUI_SOUNDS", "voices", "sounds", "music", "environment", "weather"}));

    // The library destroys its own sounds and leaves the GUI sounds to their owner.
    library_.reset();
    EXPECT_EQ(world_.Manager().GetSoundCount(), 1u);
    EXPECT_EQ(world_.Manager().GetSound(0), gui);
}

// A damaged audio.xml cannot ask for billions of copies: a count above the most is cut to
// it with an error naming the file and the sound, and the sounds after it still load.
TEST_F(SoundLibraryTest, ACountAboveTheMostCopiesIsCutWithAnErrorAndLoadingGoesOn) {
    static_assert(SoundLibrary::kMaximumCopies == 64);
    // 64 is the last count taken as it is and 65 the first one cut. A number past 32 bits is
    // pinned to the largest value: 99999999999 is reported as 4294967295, where dropping the
    // higher bits would give 1215752191.
    const struct {
        const char* count;
        size_t copies;
        const char* logged;  // the count the error names, or none
    } cases[] = {
        {"0", 0, nullptr},
        {"64", 64, nullptr},
        {"65", 64, "65"},
        {"4294967295", 64, "4294967295"},
        {"99999999999", 64, "4294967295"},  // past 32 bits
        {"-1", 64, "4294967295"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        world_.WriteFile("data\\audio\\audio.xml",
                         std::string(R"(<audio><sounds><many file_name="ui\click.wav" count=")") + c.count +
                             R"("/></sounds><after file_name="amb.wav"/></audio>)");
        MakeLibrary().Load();
        EXPECT_EQ(Entries("sounds/many").size(), c.copies);
        EXPECT_EQ(Entries("after").size(), 1u);
        const auto log = world_.Log();
        const std::u16string error = u"\ndata\\audio\\audio.xml: sound 'sounds/many' has a count of " +
                                     CorvaneEngine::ToWideString(c.logged != nullptr ? c.logged : "") +
                                     u", more than 64; 64 copies made!";
        // Compares whole messages, including the line break in front. The last three cases expect
        // the same text, and each of them exactly once.
        EXPECT_EQ(std::count(log.begin(), log.end(), error), c.logged != nullptr ? 1 : 0);
        // Without this the messages of earlier cases would still be there and be counted again.
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    }
}

TEST_F(SoundLibraryTest, GroupVolumesFollowTheirVariablesAndAreWrittenBack) {
    Config& config = *Config::Instance();
    float* music = nullptr;  // a value from the .ini file, already in place
    // RegisterFloat sets the pointer it is given, which is why the value can be written through it
    // on the next line. This has to come before Load, which then keeps 0.25 for the group instead
    // of the 0.8 passed to the constructor.
    config.RegisterFloat(music, "0.800000", "g_music_volume");
    *music = 0.25f;
    SoundLibrary& library = Loaded();
    EXPECT_EQ(GroupVolume("music"), 0.25f);
    EXPECT_EQ(GroupVolume("sounds"), kSoundDefault);
    EXPECT_EQ(GroupVolume("voices"), kVoiceDefault);
    EXPECT_EQ(GroupVolume("environment"), kEnvironmentDefault);
    EXPECT_EQ(library.GetGroup(library.GetGuiGroup()).volume, kSoundDefault);
    // The defaults stay as the constructor got them: 0.8 for music, although its group is at 0.25.
    EXPECT_FLOAT_EQ(library.GetDefaultMusicVolume(), kMusicDefault);
    EXPECT_FLOAT_EQ(library.GetDefaultSoundVolume(), kSoundDefault);
    EXPECT_FLOAT_EQ(library.GetDefaultVoiceVolume(), kVoiceDefault);
    EXPECT_FLOAT_EQ(library.GetDefaultEnvironmentVolume(), kEnvironmentDefault);

    // Volumes are clamped to the range 0 to 1, so 1.5 becomes 1 and -0.2 becomes 0. The unknown
    // group further down is passed over without an exception.
    library.SetGroupVolume("music", 1.5f);
    EXPECT_EQ(GroupVolume("music"), 1.0f);
    library.SetGroupVolume("music", -0.2f);
    EXPECT_EQ(GroupVolume("music"), 0.0f);
    library.SetGroupVolume("music", 0.3f);
    library.SetGroupVolume("nowhere", 0.3f);
    // The group is already at 0.3 and its variable still at 0.25, because the write waits for the
    // Update in the next frame.
    EXPECT_EQ(config.GetValueAsString("g_music_volume"), "0.250000");
    world_.Frame();
    EXPECT_EQ(config.GetValueAsString("g_music_volume"), "0.300000");

    // The variables outlive the library for the configuration save.
    library_.reset();
    EXPECT_EQ(config.GetValueAsString("g_music_volume"), "0.300000");
    // With the library gone the value can still be read, but its name is no longer listed.
    std::vector<std::string> names;
    config.GetNames(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "g_music_volume"), 0);
}

TEST_F(SoundLibraryTest, PlaysRotateThroughTheCopiesAndANameRestsFor20Milliseconds) {
    SoundLibrary& library = Loaded();
    std::vector<SoundLibrary::Entry*> ticks = Entries("sounds/tick");
    // The game has just started (the main timer is near 0): the first play is not dropped.
    library.PlaySound("sounds/tick", false, 0.0f);
    library.PlaySound("sounds/tick", false, 0.0f);  // within 20 ms of the first
    world_.Frame();
    std::vector<int> states;
    for (auto* tick : ticks) states.push_back(tick->sound->GetState());
    // The dropped play starts no copy; had it been accepted, the second tick would be playing too.
    EXPECT_EQ(states, (std::vector<int>{Sound::kPlaying, Sound::kStopped, Sound::kStopped}));

    std::set<Sound*> started;
    for (int frame = 0; frame < 3; ++frame) {
        world_.Frame();  // two frames apart: more than 20 ms
        // The tones last 3 s and would overlap, so stopping them leaves the copy started next as
        // the one found playing.
        for (auto* tick : ticks) tick->sound->Stop();
        library.PlaySound("sounds/tick", false, 0.0f);
        world_.Frame();
        for (auto* tick : ticks) {
            if (tick->sound->GetState() == Sound::kPlaying) started.insert(tick->sound);
        }
    }
    // The copy least recently started goes next: the second, the third, then the first again.
    EXPECT_EQ(started.size(), 3u);
    // A set keeps no order, so the start times settle it: the first copy was started again last
    // and has the latest time.
    EXPECT_LT(ticks[1]->lastStartTime, ticks[2]->lastStartTime);
    EXPECT_LT(ticks[2]->lastStartTime, ticks[0]->lastStartTime);

    // Unknown names: logged, nothing plays; queries give stopped and 0.
    library.PlaySound("sounds/nope", false, 0.0f);
    EXPECT_TRUE(world_.Logged(u"\nCan't find sound 'sounds/nope'!!"));
    EXPECT_EQ(library.GetSoundState("sounds/nope"), Sound::kStopped);
    EXPECT_EQ(library.GetSoundPosition("sounds/nope"), 0.0f);
    // For an unknown name these calls only have to return; reaching the end of the test is the
    // check.
    library.PauseSound("sounds/nope", true, 1.0f);
    library.StopSound("sounds/nope", false, 0.0f);
    library.SetSoundStartTime("sounds/nope", 1.0f);
}

TEST_F(SoundLibraryTest, FadesInStopsAndPausesAtTheEndOfAFade) {
    SoundLibrary& library = Loaded();
    SoundLibrary::Entry& theme = *library.FindSound("music/theme");
    const float group = GroupVolume("music");
    library.PlaySound("music/theme", true, 2.0f);
    EXPECT_LE(theme.sound->GetVolume(), kJitter);  // silent from the start
    world_.Frame();
    EXPECT_EQ(library.GetSoundState("music/theme"), Sound::kPlaying);
    world_.Frames(61);  // 62 frames of 16 ms: 0.992 s
    // 0.992 s of 2 s is 0.496 of the way; times the group's 0.8 that is about 0.397.
    EXPECT_NEAR(theme.sound->GetVolume(), 0.496f * group, kJitter);
    // 62 + 63 = 125 frames of 16 ms make up the 2 s, and the end of the fade clears fading.
    world_.Frames(63);
    EXPECT_NEAR(theme.sound->GetVolume(), group, kJitter);
    EXPECT_FALSE(theme.fading);

    // A stop with a fade of 0.5 s stops in the frame that passes the end: the 32nd.
    library.StopSound("music/theme", true, 0.5f);
    // 31 × 16 ms = 0.496 s, which leaves a factor of 1 - 0.496 / 0.5 = 0.008. One more frame makes
    // 0.512 s.
    world_.Frames(31);
    EXPECT_EQ(library.GetSoundState("music/theme"), Sound::kPlaying);
    EXPECT_NEAR(theme.fadeFactor, 0.008f, 0.0001f);
    world_.Frame();
    EXPECT_EQ(library.GetSoundState("music/theme"), Sound::kStopped);
    // Back at 1 after the stop, so a later play without a fade does not start from a silent
    // factor.
    EXPECT_EQ(theme.fadeFactor, 1.0f);

    // A pause with a fade pauses at its end; without one it waits for the sound manager.
    library.PlaySound("music/theme", false, 0.0f);
    world_.Frame();
    library.PauseSound("music/theme", true, 0.1f);
    // 7 × 16 ms = 112 ms, the first whole number of frames past 0.1 s; 6 would be 96 ms.
    world_.Frames(7);
    EXPECT_EQ(library.GetSoundState("music/theme"), Sound::kPaused);
    EXPECT_EQ(theme.fadeFactor, 1.0f);
    library.PlaySound("music/theme", false, 0.0f);
    world_.Frame();
    library.PauseSound("music/theme", false, 0.0f);
    EXPECT_EQ(library.GetSoundState("music/theme"), Sound::kPlaying);
    world_.Frame();
    EXPECT_EQ(library.GetSoundState("music/theme"), Sound::kPaused);
}

TEST_F(SoundLibraryTest, GroupFadesScaleTheirSoundsAndAFadeOfNoTimeIsImmediate) {
    SoundLibrary& library = Loaded();
    SoundLibrary::Entry& theme = *library.FindSound("music/theme");
    const float group = GroupVolume("music");
    library.PlaySound("music/theme", false, 0.0f);
    // Even in a frame of no time (as the first one is): 0 / 0 would stall the group.
    library.FadeGroupVolume("music", 0.2f, 0.0f);
    // Called directly and not through a frame, so no game time passes after the fade is set.
    library.Update();
    SoundLibrary::Group& music = library.GetGroup(library.FindGroup("music"));
    EXPECT_EQ(music.fadeFactor, 0.2f);
    world_.Frame();
    EXPECT_NEAR(theme.sound->GetVolume(), 0.2f * group, kJitter);

    library.FadeGroupVolume("music", 1.0f, 0.32f);
    // 10 frames are half of 0.32 s: 0.2 + (1 - 0.2) × 0.5 = 0.6. The fade sets out from the factor
    // the group has, not from 0.
    world_.Frames(10);
    EXPECT_NEAR(music.fadeFactor, 0.6f, 0.0001f);
    world_.Frames(10);
    EXPECT_EQ(music.fadeFactor, 1.0f);
    EXPECT_EQ(music.fadeProgress, 1.0f);
    EXPECT_NEAR(theme.sound->GetVolume(), group, kJitter);
}

TEST_F(SoundLibraryTest, WhileHeldNothingAdvances) {
    SoundLibrary& library = Loaded();
    SoundLibrary::Entry& theme = *library.FindSound("music/theme");
    library.PlaySound("music/theme", true, 1.0f);
    // 10 × 16 ms into a fade of 1 s gives a factor of about 0.16, far enough from the end that any
    // movement during the hold would show.
    world_.Frames(10);
    const float factor = theme.fadeFactor;
    const float volume = theme.sound->GetVolume();
    library.SetHold(true);
    // A volume set during the hold reaches neither the sound nor the variable, which still reads
    // 0.8 ten frames later.
    library.SetGroupVolume("music", 0.1f);
    world_.Frames(10);
    EXPECT_EQ(theme.fadeFactor, factor);
    EXPECT_EQ(theme.sound->GetVolume(), volume);
    EXPECT_EQ(Config::Instance()->GetValueAsString("g_music_volume"), "0.800000");
    library.SetHold(false);
    world_.Frame();
    EXPECT_GT(theme.fadeFactor, factor);
}

TEST_F(SoundLibraryTest, AMissingOrMalformedAudioFileIsFatal) {
    TestSupport::TempDir fatalLogFolder;
    CorvaneEngine::MessageManager::SetFatalErrorFolder(CorvaneEngine::FromNativePath(fatalLogFolder.Native()));
    // Two ways to fail: tags that do not match, and, in the else branch, no file on the disk.
    for (const char* xml : {"<audio><sounds></audio>", ""}) {
        if (*xml != '\0')
            world_.WriteFile("data\\audio\\audio.xml", xml);
        else
            world_.RemoveFile("data\\audio\\audio.xml");
        // Made outside the expectation, so that the exception has to come from Load and not from
        // the constructor.
        SoundLibrary& library = MakeLibrary();
        EXPECT_THROW(library.Load(), CorvaneEngine::FatalError) << xml;
        const auto& messages = CorvaneEngine::MessageManager::Instance()->GetMessages();
        // 18 characters are the whole prefix with its last space; the rest of the message is left
        // open.
        EXPECT_EQ(messages.back().text.substr(0, 18), u"PROGRAM ABORTING: ");
    }
    // Set back while fatalLogFolder still exists, so that the setting does not go on naming a
    // folder that ends with this test.
    CorvaneEngine::MessageManager::SetFatalErrorFolder(u"");
}

TEST_F(SoundLibraryTest, WithoutASoundDeviceTheLibraryDoesNothing) {
    // The fixture has already set up sound, so the manager and the system are taken away before
    // the library is made.
    CorvaneEngine::SoundManager::Reset();
    CorvaneEngine::SoundSystem::Reset();
    SoundLibrary& library = Loaded();
    EXPECT_EQ(library.GetEntryCount(), 0u);
    // The music group exists even so, at 1 and not at the constructor's 0.8, and the 0.5 set
    // further down does not change it.
    EXPECT_EQ(GroupVolume("music"), 1.0f);  // volumes are set only with a sound manager
    library.PlaySound("sounds/click", false, 0.0f);
    library.SetGroupVolume("music", 0.5f);
    world_.Frame();
    EXPECT_EQ(library.GetSoundState("sounds/click"), Sound::kStopped);
    EXPECT_EQ(GroupVolume("music"), 1.0f);
}

}  // namespace
