// The sound handler's music phases: the menu's music, the final credits, a level's
// playlist and its pause, on a sound library with short tracks and the manual clock.
#include "game/shell/GameHandlerSounds.h"

#include <gtest/gtest.h>

#include "game/shell/MainMenuView.h"
#include "game/shell/MusicManager.h"
#include "scene/SceneVariableManager.h"
#include "tests/engine/core/SoundTestWorld.h"
#include "tools/SoundLibrary.h"

namespace {

using namespace AudioTest;
using GameTools::MusicBox;
using Playlist = GameTools::MusicBox::Playlist;
using TheGame::GameHandlerSounds;

// The four tracks differ only in name and share one wav. The playlists below and Track() address
// them as "music/" plus the element's name, so a renamed element must be changed there too.
const char* const kAudioXml = R"(<audio><music>
  <menu file_name="long.wav" track="music"/>
  <credits file_name="long.wav" track="music"/>
  <gate file_name="long.wav" track="music"/>
  <ferry file_name="long.wav" track="music"/>
</music></audio>)";

// The handler picks main_menu_playlist and credits_playlist by itself, while gate and ferry start
// only when a test names them.
const char* const kPlaylistsXml = R"(<playlists>
  <list name="main_menu_playlist" play_mode="loop"><track music="music/menu"/></list>
  <list name="credits_playlist" play_mode="loop"><track music="music/credits"/></list>
  <list name="gate" play_mode="loop"><track music="music/gate"/></list>
  <list name="ferry" play_mode="loop"><track music="music/ferry"/></list>
</playlists>)";

// Plain flags stand in for the real menu. The handler is given a pointer to this object, so a flag
// set by a test counts from the next frame.
struct FakeMainMenu : TheGame::MainMenuView {
    bool startPending = false;
    bool hasScene = false;
    bool inExtras = false;
    bool IsStartPending() const override { return startPending; }
    bool HasScene() const override { return hasScene; }
    bool IsInExtrasWindow() const override { return inExtras; }
};

// Runs the handler on a real library and store with a fake menu. A test changes the flags,
// variables or requests, calls world_.Frame() and then looks at the music box.
class GameHandlerSoundsTest : public ::testing::Test {
protected:
    GameHandlerSoundsTest() {
        world_.WriteFile("data\\audio\\long.wav",
                         Wav16(Sine(1000, 0.5, SoundTest::kRate, SoundTest::kRate * 10), 1, SoundTest::kRate));
        world_.WriteFile("data\\audio\\audio.xml", kAudioXml);
        world_.WriteFile("data\\audio\\playlists.xml", kPlaylistsXml);
        // The wav and both lists are written before Load, so that the library finds the tracks and
        // playlists the tests look up.
        library_.Load();
        handler_ = std::make_unique<GameHandlerSounds>(&menu_, &store_, library_, &requests_);
        // Frame() runs this step. The handler updates after the library, so a fade it sets in a
        // frame is still untouched by the library when the test reads it.
        world_.gameSteps = [this] {
            library_.Update();
            handler_->Update();
        };
    }

    // An empty name means that nothing is current yet.
    std::string Current() const {
        const Playlist* current = handler_->GetMusicBox()->GetCurrent();
        return current != nullptr ? current->GetName() : std::string();
    }
    // The name must be one from kPlaylistsXml, because the result of the lookup is dereferenced
    // unchecked. The same goes for Track() and the names in kAudioXml.
    int State(const char* playlist) const { return handler_->GetMusicBox()->FindPlaylist(playlist)->GetState(); }
    const GameTools::SoundLibrary::Entry& Track(const char* name) { return *library_.FindSound(name); }
    // The menu is shown from the next frame on.
    void ShowMenu() {
        menu_.startPending = false;
        menu_.hasScene = true;
    }
    // Neither a scene nor a pending start: this is how the handler sees that a level is on.
    void ShowLevel() {
        menu_.startPending = false;
        menu_.hasScene = false;
    }

    // The order matters. handler_ is declared last and so destroyed first, while the menu, store,
    // library and requests given to it still exist.
    SoundTest::SoundWorld world_;
    GameTools::SoundLibrary library_{0.7f, 0.7f, 0.7f, 0.7f};
    SceneTools::SceneVariableManager store_;
    TheGame::MusicManager requests_;
    FakeMainMenu menu_;
    std::unique_ptr<GameHandlerSounds> handler_;
};

// The variable has to contain "ok" in lower case, anywhere in the text: "not ok yet" starts the
// music, "OK" and "o k" do not. The five values share one handler, so the one that starts the
// music has to come last.
TEST_F(GameHandlerSoundsTest, TheMenuMusicWaitsForAnOkFromTheScripts) {
    ShowMenu();
    struct Case {
        const char* activate;
        bool starts;
    };
    for (const Case& c :
         {Case{"", false}, Case{"OK", false}, Case{"Ok", false}, Case{"o k", false}, Case{"not ok yet", true}}) {
        store_.SetVariable("_activate_main_menu", c.activate);
        world_.Frame();
        EXPECT_EQ(handler_->IsMenuMusicStarted(), c.starts) << c.activate;
        EXPECT_EQ(Current(), c.starts ? "main_menu_playlist" : "") << c.activate;
    }
    EXPECT_EQ(Track("music/menu").fadeDuration, MusicBox::kFadeInTime);
}

// No "_activate_main_menu" is set here: a pending start is enough and does not wait for the
// scripts.
TEST_F(GameHandlerSoundsTest, AMenuCreatedThisFrameStartsItsMusicAtOnce) {
    menu_.startPending = true;
    world_.Frame();
    EXPECT_EQ(Current(), "main_menu_playlist");
    EXPECT_TRUE(handler_->IsMenuMusicStarted());
}

TEST_F(GameHandlerSoundsTest, FinalCreditsChangeTheMusicAtOnceAndTheMenuMusicComesBackOnOk) {
    ShowMenu();
    store_.SetVariable("_activate_main_menu", "ok");
    world_.Frame();
    // Credits opened from the menu are not the final ones.
    for (const char* credits : {"1", "final ", "Final"}) {
        // Unlike the "ok" above, this value must match as a whole: a trailing space or a capital
        // letter leaves the menu music on.
        store_.SetVariable("_is_in_credits_wnd", credits);
        world_.Frame();
        EXPECT_EQ(Current(), "main_menu_playlist") << credits;
    }
    store_.SetVariable("_is_in_credits_wnd", "final");
    world_.Frame();
    EXPECT_EQ(Current(), "credits_playlist");
    // A fade of zero means the credits cut in at once. The menu's playlist is stopped, not paused
    // as it is by the extras window.
    EXPECT_EQ(Track("music/credits").fadeDuration, 0.0f);
    EXPECT_EQ(State("main_menu_playlist"), Playlist::kStopped);
    EXPECT_TRUE(handler_->IsCreditsMusicStarted());

    // Clearing both variables resets the two started flags but not the music: the credits playlist
    // stays current until the next "ok" brings the menu music back with its usual fade-in.
    store_.SetVariable("_is_in_credits_wnd", "");
    store_.SetVariable("_activate_main_menu", "");
    world_.Frame();
    EXPECT_FALSE(handler_->IsCreditsMusicStarted());
    EXPECT_FALSE(handler_->IsMenuMusicStarted());
    EXPECT_EQ(Current(), "credits_playlist");
    store_.SetVariable("_activate_main_menu", "ok");
    world_.Frame();
    EXPECT_EQ(Current(), "main_menu_playlist");
    EXPECT_EQ(Track("music/menu").fadeDuration, MusicBox::kFadeInTime);
}

// The playlist stays current and is only paused, with a fade length of its own.
TEST_F(GameHandlerSoundsTest, TheExtrasWindowPausesTheMenuMusic) {
    ShowMenu();
    store_.SetVariable("_activate_main_menu", "ok");
    world_.Frame();
    menu_.inExtras = true;
    world_.Frame();
    EXPECT_EQ(State("main_menu_playlist"), Playlist::kPaused);
    EXPECT_EQ(Track("music/menu").fadeDuration, GameHandlerSounds::kExtrasPauseFade);
}

TEST_F(GameHandlerSoundsTest, ALevelPlaysItsPlaylistOnceAndPausesWithThePlace) {
    ShowLevel();
    requests_.SetPaused(true);
    world_.Frame();  // nothing is current: the pause does nothing
    EXPECT_EQ(Current(), "");
    requests_.SetPaused(false);

    requests_.SetRequestedPlaylist("gate");
    world_.Frame();
    EXPECT_EQ(Current(), "gate");
    // Something else took the music over; the same request does not start "gate" again.
    handler_->GetMusicBox()->Play("ferry");
    world_.Frame();
    EXPECT_EQ(Current(), "ferry");
    // Setting the name already requested does not count as a new request, so "ferry" keeps
    // playing.
    requests_.SetRequestedPlaylist("gate");
    world_.Frame();
    EXPECT_EQ(Current(), "ferry");

    // The pause acts on whatever is current, here "ferry", and not on the requested "gate".
    requests_.SetPaused(true);
    world_.Frame();
    EXPECT_EQ(State("ferry"), Playlist::kPaused);
    EXPECT_EQ(Track("music/ferry").fadeDuration, GameHandlerSounds::kLevelPauseFade);
    // The pause is held for a second frame, so the resume is checked after more than the one frame
    // that began it.
    world_.Frame();
    requests_.SetPaused(false);
    world_.Frame();
    EXPECT_EQ(State("ferry"), Playlist::kPlaying);
    EXPECT_EQ(Track("music/ferry").fadeDuration, GameHandlerSounds::kLevelResumeFade);
}

TEST_F(GameHandlerSoundsTest, BackFromALevelTheMenuMusicStartsWithTheMenuAndTheNextLevelItsOwn) {
    ShowLevel();
    requests_.SetRequestedPlaylist("gate");
    world_.Frame();
    menu_.startPending = true;  // the level ends and the menu is created
    world_.Frame();
    EXPECT_EQ(Current(), "main_menu_playlist");
    // The level's playlist is paused when the menu takes over, whereas the final credits stop the
    // playlist they replace.
    EXPECT_EQ(State("gate"), Playlist::kPaused);
    ShowMenu();
    world_.Frame();
    // A new game at the same place: its playlist comes back.
    ShowLevel();
    // No new request is made. The one for "gate" still stands, and the menu in between lets the
    // handler start it again, which it would not do within one level.
    world_.Frame();
    EXPECT_EQ(Current(), "gate");
    EXPECT_FALSE(handler_->IsMenuMusicStarted());
}

}  // namespace
