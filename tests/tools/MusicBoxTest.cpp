/*
 * Plays MusicBox playlists over small generated sounds and checks which track sounds, how it fades
 * and what state the playlist is in. The fixture writes the wave and XML files, loads the sound
 * library and the music box, and hooks both into the world's frame steps. A test then calls Play
 * and moves time on with Frame or Seconds, while the shuffle test advances the clock and updates
 * the playlist itself.
 */
#include "tools/MusicBox.h"

#include "engine/core/FatalError.h"
#include "engine/core/Sound.h"
#include "tests/engine/core/SoundTestWorld.h"
#include "tools/SoundLibrary.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace AudioTest;
using CorvaneEngine::Sound;
using GameTools::MusicBox;
using GameTools::SoundLibrary;
using SoundTest::kRate;
using SoundTest::SoundWorld;
using Playlist = GameTools::MusicBox::Playlist;

// Three names share one short file, so each has its own library entry, and a test can tell from
// fade, start time and state which of them was played.
const char* const kAudioXml = R"(<audio><music>
  <a file_name="short.wav" track="music"/>
  <b file_name="short.wav" track="music"/>
  <c file_name="short.wav" track="music"/>
  <long file_name="long.wav" track="music"/>
</music></audio>)";

// The mode is matched by exact case, so "Loop" gives a once playlist, as does a missing play_mode.
// Text and unknown elements such as note make no items, which leaves "empty" without any.
const char* const kPlaylistsXml = R"(<playlists>
  <list name="loop3" play_mode="loop"><track music="music/a"/><track music="music/b"/><track music="music/c"/></list>
  <list name="once" play_mode="Loop"><track music="music/a"/><track music="music/b"/></list>
  <list name="shuffle" play_mode="shuffle">
    <silence duration="0.05"/><silence duration="0.05"/><silence duration="0.05"/><silence duration="0.05"/>
  </list>
  <list name="lead" play_mode="loop" insert_silence="4"><track music="music/a"/><track music="music/b"/></list>
  <list name="lead_once" insert_silence="0.5"><track music="music/a"/></list>
  <list name="silences" play_mode="loop"><silence duration="2"/><track music="music/b"/></list>
  <list name="long" play_mode="loop"><track music="music/long"/></list>
  <list name="empty" play_mode="loop">some text<note/></list>
</playlists>)";

class MusicBoxTest : public ::testing::Test {
protected:
    MusicBoxTest() {
        // kRate / 10 samples at kRate last 0.1 s, so playlists of short tracks move on within a
        // few frames. The long file lasts 10 s, enough to outlast a fade-out.
        world_.WriteFile("data\\audio\\short.wav", Wav16(Sine(1000, 0.5, kRate, kRate / 10), 1, kRate));
        world_.WriteFile("data\\audio\\long.wav", Wav16(Sine(1000, 0.5, kRate, kRate * 10), 1, kRate));
        world_.WriteFile("data\\audio\\audio.xml", kAudioXml);
        world_.WriteFile("data\\audio\\playlists.xml", kPlaylistsXml);
        library_.Load();
        box_.Load();
        // The library is updated first, so the playlist sees the sound states of this frame.
        // Nothing is current until Play has found a playlist, hence the null check.
        world_.gameSteps = [this] {
            library_.Update();
            if (Playlist* current = box_.GetCurrent()) current->Update();
        };
    }

    // The name must be one from kAudioXml, because the lookup result is dereferenced at once.
    SoundLibrary::Entry& Track(const char* name) { return *library_.FindSound(name); }
    bool Sounding(const char* name) { return library_.GetSoundState(name) == Sound::kPlaying; }
    // Runs frames and notes every change of the current item, until `count` are noted.
    std::vector<uint32_t> ItemOrder(size_t count) {
        std::vector<uint32_t> order = {box_.GetCurrent()->GetCurrentIndex()};
        for (int frame = 0; frame < 1000 && order.size() < count; ++frame) {
            world_.Frame();
            if (box_.GetCurrent()->GetCurrentIndex() != order.back())
                order.push_back(box_.GetCurrent()->GetCurrentIndex());
        }
        return order;
    }
    // The cast drops a part frame, so the time run can fall short by up to one frame; time checks
    // need at least that margin.
    void Seconds(float seconds) { world_.Frames(static_cast<int>(seconds * 1000 / SoundTest::kFrameMilliseconds)); }

    // Members are built in this order and destroyed in reverse: box_ takes library_ in its
    // constructor, so library_ must come before it.
    SoundWorld world_;
    SoundLibrary library_{0.7f, 0.7f, 0.7f, 0.7f};
    MusicBox box_{library_};
};

// The first track gets the fade of Play, kFadeInTime, and those that follow get kTrackFadeTime.
// Item 0 is noted before the loop, so five order entries go with only four fades, and the order
// shows the wrap from 2 to 0.
TEST_F(MusicBoxTest, ALoopPlaylistPlaysItsTracksInOrderEachFadingIn) {
    box_.Play("loop3");
    EXPECT_EQ(Track("music/a").fadeDuration, MusicBox::kFadeInTime);
    std::vector<float> fades;
    std::vector<uint32_t> order = {0};
    for (int frame = 0; frame < 1000 && order.size() < 5; ++frame) {
        world_.Frame();
        const uint32_t index = box_.GetCurrent()->GetCurrentIndex();
        if (index == order.back()) continue;
        order.push_back(index);
        const char* names[] = {"music/a", "music/b", "music/c"};
        fades.push_back(Track(names[index]).fadeDuration);
        EXPECT_TRUE(Track(names[index]).fading);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 0, 1}));
    EXPECT_EQ(fades, std::vector<float>(4, Playlist::kTrackFadeTime));
    EXPECT_TRUE(Sounding("music/b") || box_.GetCurrent()->GetState() == Playlist::kPlaying);

    // Asked again, the current playlist neither restarts nor changes.
    const float started = Track("music/b").lastStartTime;
    box_.Play("loop3");
    // A frame has to run here, or a restart caused by the second Play might not show yet.
    world_.Frame();
    EXPECT_EQ(box_.GetCurrent()->GetCurrentIndex(), 1u);
    EXPECT_EQ(Track("music/b").lastStartTime, started);
}

TEST_F(MusicBoxTest, AOncePlaylistPlaysItsFirstItemAndStops) {
    box_.Play("once");  // "Loop" is not "loop"
    EXPECT_EQ(box_.GetCurrent()->GetMode(), Playlist::kOnce);
    world_.Frame();
    EXPECT_TRUE(Sounding("music/a"));
    Seconds(0.5f);
    EXPECT_EQ(box_.GetCurrent()->GetState(), Playlist::kStopped);
    EXPECT_FALSE(Track("music/b").started);
    EXPECT_FALSE(Sounding("music/a"));
}

// Silences serve as items, so no sound has to end before the next pick.
TEST_F(MusicBoxTest, ShufflePicksItsNextItemFromTheEngineRandomGenerator) {
    box_.Play("shuffle");
    Playlist& playlist = *box_.GetCurrent();
    for (uint32_t seed : {1u, 1235u, 77777u, 4000000000u, 99u}) {
        world_.Clock().Advance(60);  // past the current silence
        CorvaneEngine::SetRandomSeed(seed);
        playlist.Update();
        // Repeats one step of the generator in wrapping 32-bit arithmetic. Seed 1 gives
        // 1015568748, whose upper bits are 15496, so item 0; seed 1235 gives 3069592598, then
        // 14070 after the mask, so item 2.
        const uint32_t next = seed * 1664525u + 1013904223u;
        EXPECT_EQ(playlist.GetCurrentIndex(), ((next >> 16) & 0x7fff) % 4) << seed;
    }
}

// insert_silence is 4 s, so the checks at about 3.9 s and 4.1 s lie on either side of its end. The
// lead-in takes the place of item 0, and the playlist goes on with index 1.
TEST_F(MusicBoxTest, ALeadInIsSilentThenStartsTheSecondItem) {
    box_.Play("lead");
    Seconds(3.9f);
    EXPECT_TRUE(box_.GetCurrent()->IsLeadInRunning());
    EXPECT_FALSE(Track("music/a").started);
    EXPECT_FALSE(Track("music/b").started);
    Seconds(0.2f);
    EXPECT_FALSE(box_.GetCurrent()->IsLeadInRunning());
    EXPECT_EQ(box_.GetCurrent()->GetCurrentIndex(), 1u);
    EXPECT_TRUE(Sounding("music/b"));
    EXPECT_FALSE(Track("music/a").started);

    // In once mode the lead-in is all there is.
    box_.Play("lead_once", {false, true});
    Seconds(1.0f);
    EXPECT_EQ(box_.GetCurrent()->GetState(), Playlist::kStopped);
    EXPECT_FALSE(Track("music/a").started);
}

TEST_F(MusicBoxTest, ASilenceHoldsThePlaylistForItsDuration) {
    box_.Play("silences");
    Seconds(1.95f);
    EXPECT_EQ(box_.GetCurrent()->GetCurrentIndex(), 0u);
    EXPECT_FALSE(Track("music/b").started);
    // music/b lasts only 0.1 s, so the check must come soon after the 2 s silence ends.
    Seconds(0.1f);
    EXPECT_EQ(box_.GetCurrent()->GetCurrentIndex(), 1u);
    EXPECT_TRUE(Sounding("music/b"));
}

TEST_F(MusicBoxTest, APlaylistPausedByAChangeResumesItsTrackWhenStartedAgain) {
    box_.Play("long");
    Seconds(1.0f);
    EXPECT_TRUE(Sounding("music/long"));
    // With these options the outgoing playlist is paused once faded out; the plain Play("long")
    // further down stops loop3 instead.
    box_.Play("loop3", {true, false});
    EXPECT_EQ(library_.FindSound("music/long")->fadeDuration, MusicBox::kFadeOutTime);
    Seconds(5.1f);
    Playlist& paused = *box_.FindPlaylist("long");
    EXPECT_EQ(paused.GetState(), Playlist::kPaused);
    EXPECT_EQ(library_.GetSoundState("music/long"), Sound::kPaused);
    // One second before the change plus the fade-out puts the position near 6 s.
    const float position = library_.GetSoundPosition("music/long");
    EXPECT_GT(position, 5.9f);  // it played on while fading out
    EXPECT_LT(position, 6.2f);

    box_.Play("long");
    EXPECT_EQ(box_.FindPlaylist("loop3")->GetState(), Playlist::kStopped);
    EXPECT_EQ(Track("music/long").fadeDuration, MusicBox::kFadeInTime);
    world_.Frame();
    EXPECT_TRUE(Sounding("music/long"));
    // One frame past the old position shows a resume, not a restart from zero.
    EXPECT_NEAR(library_.GetSoundPosition("music/long"), position + 0.016f, 0.002f);
}

TEST_F(MusicBoxTest, EmptyAndUnknownPlaylistsChangeNothing) {
    box_.Play("nowhere");
    EXPECT_EQ(box_.GetCurrent(), nullptr);
    EXPECT_TRUE(world_.Logged(u"\nMusicBox: Cannot find playlist 'nowhere'!"));

    // Unlike an unknown name, an empty playlist does become current, so its methods must cope with
    // having no items.
    box_.Play("empty");
    Playlist& empty = *box_.GetCurrent();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetState(), Playlist::kStopped);
    empty.Update();
    empty.Stop(0.0f);
    empty.Pause(0.0f);
    EXPECT_EQ(empty.GetState(), Playlist::kPaused);
}

TEST_F(MusicBoxTest, APlaylistNameUsedTwiceIsFatal) {
    TestSupport::TempDir fatalLogFolder;
    CorvaneEngine::MessageManager::SetFatalErrorFolder(CorvaneEngine::FromNativePath(fatalLogFolder.Native()));
    world_.WriteFile("data\\audio\\playlists.xml",
                     R"(<p><a name="menu"/><b name="credits"/><c name="menu" play_mode="loop"/></p>)");
    // A fresh box reads the new file, as box_ has already loaded the old one.
    MusicBox box(library_);
    EXPECT_THROW(box.Load(), CorvaneEngine::FatalError);
    EXPECT_TRUE(world_.Logged(u"PROGRAM ABORTING: MusicBox: Playlist with name 'menu' is already exist!\n"));
    world_.RemoveFile("data\\audio\\playlists.xml");
    EXPECT_THROW(box.Load(), CorvaneEngine::FatalError);
    // The folder is a static setting and would otherwise go on naming this test's local folder.
    CorvaneEngine::MessageManager::SetFatalErrorFolder(u"");
}

}  // namespace
