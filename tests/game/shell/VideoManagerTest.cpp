// The full-screen video of the menu driven through "_fullscreen_video_state" on the manual
// clock: fades, stop requests, the strip's size, a video that ends, and the saved record.
#include "game/shell/VideoManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/NativePath.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/VideoManagerState.h"
#include "scene/SceneVariableManager.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tests/game/shell/ShellVideoClips.h"
#include "tools/VideoPlayer.h"
#include "tools/VideoPlayerState.h"

namespace {

using GameTools::VideoPlayer;
using TheGame::VideoManager;

// Puts a VideoManager through its requests and compares the player, the video window's alpha and
// the menu window after each frame. The tests write request words into one variable store; Frame
// then moves the clock, the timers and the manager on, in that order, and the manager answers in
// the same variable. Frame time and clock time are set apart, so a fade can run its half second
// while a clip hardly moves. The last two tests also carry a record of the manager's state through
// a file.
constexpr float kThirtieth = 1.0f / 30.0f;

class VideoManagerTest : public GUITest::GUIFixture {
protected:
    // At ten frames a second the long clip lasts 4 s and the short one 0.3 s. The windows come
    // from gui_, so they are created after the base SetUp, and the manager after the window it is
    // given.
    void SetUp() override {
        ShellTest::WriteClip(world_.InstallFolder() / "video" / "long.ogv", 40);
        ShellTest::WriteClip(world_.InstallFolder() / "video" / "short.ogv", 3);
        GUIFixture::SetUp();
        gui_->SetVirtualResolution(1366.0f, 768.0f);
        menuWindow_ = gui_->CreateWindow(nullptr);
        videoWindow_ = gui_->CreateWindow(nullptr);
        manager_ = std::make_unique<VideoManager>(nullptr, videoWindow_);
        store_.SetVariable("_full_screen_video_file_name", "video\\long.ogv");
        // The timers catch up with the clock, so that the first frame lasts its own time.
        world_.Clock().Advance(1);
        CorvaneEngine::TimerManager::Instance()->Update();
    }

    void TearDown() override {
        // The manager was built on a window of gui_, so it is destroyed before the base fixture
        // cleans up.
        manager_.reset();
        GUIFixture::TearDown();
    }

    // One menu frame lasting `seconds` of frame time; the clips' clocks move on by
    // `milliseconds` of the manual clock.
    void Frame(float seconds = kThirtieth, uint32_t milliseconds = 1) {
        CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
        // The speed turns the clock step into the wanted frame time: 1/30 s over 1 ms needs about
        // 33.3, while 0.1 s over 100 ms needs 1. It has to be set before Update for this frame to
        // use it, and milliseconds must not be 0, being the divisor.
        timers->GetMainTimer()->speed = seconds * 1000.0f / static_cast<float>(milliseconds);
        world_.Clock().Advance(milliseconds);
        timers->Update();
        manager_->UpdateMenuRequests(store_, menuWindow_);
    }
    void Frames(int count, float seconds = kThirtieth, uint32_t milliseconds = 1) {
        for (int i = 0; i < count; ++i) Frame(seconds, milliseconds);
    }

    // Replaces the whole text, the manager's last answer included; the manager sees it at the next
    // Frame.
    void Request(const std::string& words) { store_.SetVariable("_fullscreen_video_state", words); }
    std::string State() const { return store_.GetVariable("_fullscreen_video_state"); }
    // Needs a player: GetPlayer is null until a start request has been handled.
    float Alpha() const { return manager_->GetPlayer()->GetWindow()->GetAlpha(); }
    bool MenuShown() const { return menuWindow_->visible; }

    SceneTools::SceneVariableManager store_;
    CorvaneEngine::GUIWindow* menuWindow_ = nullptr;
    CorvaneEngine::GUIWindow* videoWindow_ = nullptr;
    std::unique_ptr<VideoManager> manager_;
};

TEST_F(VideoManagerTest, AFadingLoopBecomesOpaqueAfterHalfASecondAndHidesTheMenu) {
    Request("start fade loop");
    Frame();
    ASSERT_NE(manager_->GetPlayer(), nullptr);
    EXPECT_EQ(State(), "playing");
    EXPECT_TRUE(manager_->GetPlayer()->loop);
    EXPECT_EQ(manager_->GetPlayer()->GetWindow()->GetLayer(), VideoManager::kPlayerLayer);
    // With the starting frame these make 14 frames, or 0.47 s, just short of the half second; the
    // fifteenth frame below completes it.
    Frames(13);
    EXPECT_LT(Alpha(), 0.9999f);
    EXPECT_TRUE(MenuShown());
    Frame();
    EXPECT_GE(Alpha(), 0.9999f);
    EXPECT_FALSE(MenuShown());
    // Another second of frame time, but the clip's clock has moved only 45 ms in all, far from the
    // end of its 4 s.
    Frames(30);
    EXPECT_FALSE(MenuShown());
    EXPECT_EQ(manager_->GetPlayer()->GetState(), VideoPlayer::kPlaying);
}

TEST_F(VideoManagerTest, AStartWithoutFadeShowsTheVideoAtOnce) {
    Request("start");
    Frame();
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(MenuShown());
    EXPECT_FALSE(manager_->GetPlayer()->loop);
}

TEST_F(VideoManagerTest, StopRequestsHideTheVideoAtOnceOrOverHalfASecond) {
    struct Case {
        const char* request;
        int framesToHidden;
    };
    // All cases share one manager, so the second and third also show that a start brings back a
    // video hidden by the case before.
    for (const Case& c : {Case{"stop", 0}, Case{"stop fade", 15}, Case{"fade_stop", 15}}) {
        SCOPED_TRACE(c.request);
        Request("start loop");
        Frames(3);
        Request(c.request);
        Frame();
        EXPECT_EQ(State(), "stopped");
        // The flag turns with the request, not with the end of the fade: for the two fading cases
        // the alpha is still above zero here.
        EXPECT_FALSE(manager_->IsFadingIn());
        if (c.framesToHidden > 0) {
            EXPECT_GT(Alpha(), 0.0f);
            // The request's own frame and the one after this line complete the count: 1 + 13 + 1 =
            // 15 frames of 1/30 s, which is half a second.
            Frames(c.framesToHidden - 2);
            EXPECT_GT(Alpha(), 0.0f);
            Frame();
        }
        EXPECT_LT(Alpha(), 0.0001f);
        EXPECT_TRUE(MenuShown());
        // Hidden, not stopped: the loop plays on.
        EXPECT_EQ(manager_->GetPlayer()->GetState(), VideoPlayer::kPlaying);
    }
}

TEST_F(VideoManagerTest, StoppedIsNoStopRequestAndStartWinsOverStop) {
    Request("start");
    Frame();
    // This text begins with the word "stop", so a plain search for that word would take the
    // manager's own answer for a request.
    Request("stopped");
    Frames(3);
    EXPECT_EQ(Alpha(), 1.0f);
    // True although no fade was asked for and the alpha is already 1: the flag tells that the
    // video is to be shown, not that a fade is running.
    EXPECT_TRUE(manager_->IsFadingIn());
    EXPECT_EQ(State(), "stopped");

    Request("start stop");
    Frame();
    EXPECT_EQ(State(), "playing");
    EXPECT_EQ(Alpha(), 1.0f);
}

TEST_F(VideoManagerTest, APausedVideoStillReportsPlayingAndResumes) {
    Request("start loop");
    Frame();
    // The reference may be kept because no further start is requested in this test.
    VideoPlayer& player = *manager_->GetPlayer();
    player.Pause();
    Frames(5);
    EXPECT_EQ(player.GetState(), VideoPlayer::kPaused);
    // A pause does not count as an end: the text stays "playing", whereas a video that has run out
    // is reported as "stopped".
    EXPECT_EQ(State(), "playing");
    player.Play();
    Frame();
    EXPECT_EQ(player.GetState(), VideoPlayer::kPlaying);
    EXPECT_EQ(State(), "playing");
}

TEST_F(VideoManagerTest, SizeAndPositionComeFromTheirVariablesOrTheDefaults) {
    struct Case {
        const char* size;
        const char* position;
        float expectedSize;
        float expectedPosition;
    };
    // An empty text gives the default, but a text that is no number gives 0, not the default. From
    // "300.5px" the leading number is taken and the rest ignored.
    for (const Case& c :
         {Case{"", "", 528.0f, 160.0f}, Case{"junk", "junk", 0.0f, 0.0f}, Case{"300.5px", "-12", 300.5f, -12.0f}}) {
        SCOPED_TRACE(std::string(c.size) + "|" + c.position);
        store_.SetVariable("_full_screen_video_size", c.size);
        store_.SetVariable("_full_screen_video_position", c.position);
        // Each case asks for a new start once its variables are set, so the values checked belong
        // to that case.
        Request("start");
        Frame();
        EXPECT_EQ(manager_->GetSize(), c.expectedSize);
        EXPECT_EQ(manager_->GetPosition(), c.expectedPosition);
        const CorvaneEngine::GUIWindow* window = manager_->GetPlayer()->GetWindow();
        EXPECT_EQ(window->GetPosition().y, c.expectedPosition);
        // The width is that of the virtual screen chosen in SetUp, whatever the size variable
        // holds.
        EXPECT_EQ(window->GetSize().x, 1366.0f);
    }
}

TEST_F(VideoManagerTest, AVideoThatEndsIsHiddenOnTheSecondIdleUpdate) {
    store_.SetVariable("_full_screen_video_file_name", "video\\short.ogv");
    Request("start");
    // A speed of 1 here: frame time and clip clock both move by 0.1 s, one picture of the clip per
    // frame.
    Frame(0.1f, 100);
    int frames = 1;
    // The limit of 50 frames, 5 s for a clip of 0.3 s, keeps a video that never ends from hanging
    // the test.
    while (manager_->GetPlayer()->GetState() == VideoPlayer::kPlaying && frames < 50) {
        EXPECT_EQ(State(), "playing");
        Frame(0.1f, 100);
        ++frames;
    }
    ASSERT_LT(frames, 50);
    // The first idle update: reported as stopped, still covering the menu.
    EXPECT_EQ(manager_->GetIdleFrames(), 1u);
    EXPECT_EQ(State(), "stopped");
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(MenuShown());
    Frame(0.1f, 100);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(manager_->IsFadingIn());
    EXPECT_TRUE(MenuShown());
}

TEST_F(VideoManagerTest, WithoutAPlayerNothingHappensAndTheMenuStaysShown) {
    Frames(3);
    EXPECT_EQ(manager_->GetPlayer(), nullptr);
    EXPECT_TRUE(MenuShown());
    // A leftover "playing" with no player behind it is corrected to "stopped" and does not start a
    // video.
    Request("playing");
    Frame();
    EXPECT_EQ(State(), "stopped");
}

// The record of a playing video, saved into a file and read back, resumes it in a new
// manager; a record taken while the state text is not exactly "playing" restores nothing.
TEST_F(VideoManagerTest, APlayingVideosRecordResumesItAndOthersRestoreNothing) {
    store_.SetVariable("_full_screen_video_sound_name", "voice");
    store_.SetVariable("_full_screen_video_size", "400");
    Request("start loop fade");
    // Frame time reaches only 6/30 = 0.2 s, so the record is taken in the middle of the fade,
    // while the clip's clock moves 600 ms, so there is a play time to record.
    Frames(6, kThirtieth, 100);
    TheGame::VideoManagerState record;
    manager_->SaveState(record, store_);
    EXPECT_EQ(record.stateText, "playing");
    EXPECT_EQ(record.fileName, "video\\long.ogv");
    EXPECT_EQ(record.soundName, "voice");
    EXPECT_EQ(record.size, 400.0f);
    EXPECT_TRUE(record.fadingIn);
    EXPECT_TRUE(record.GetPlayerState().loop);
    EXPECT_GT(record.GetPlayerState().diffuseTime, 0.0);

    const std::u16string path = CorvaneEngine::FromNativePath((world_.InstallFolder() / "state.fvs").string());
    {
        // The inner block closes the file before it is opened again for reading.
        CorvaneEngine::FileBinary file(path, true, 0);
        record.Save(file);
    }
    TheGame::VideoManagerState readBack;
    {
        CorvaneEngine::FileBinary file(path, false, 0);
        readBack.Load(file);
    }
    SceneTools::SceneVariableManager otherStore;
    VideoManager resumed(nullptr, videoWindow_);
    resumed.RestoreState(readBack, otherStore);
    ASSERT_NE(resumed.GetPlayer(), nullptr);
    EXPECT_EQ(otherStore.GetVariable("_fullscreen_video_state"), "playing");
    EXPECT_EQ(resumed.GetSize(), 400.0f);
    // The record was taken during the fade, yet the resumed video is opaque at once: the fade is
    // not continued.
    EXPECT_EQ(resumed.GetPlayer()->GetWindow()->GetAlpha(), 1.0f);
    EXPECT_EQ(resumed.GetPlayer()->GetState(), VideoPlayer::kPlaying);
    EXPECT_TRUE(resumed.GetPlayer()->loop);

    // No Frame runs in this loop, so the first manager's video still plays and only the text
    // decides. The trailing space in "playing " shows that the comparison is exact.
    for (const char* state : {"stopped", "playing ", "start"}) {
        SCOPED_TRACE(state);
        Request(state);
        TheGame::VideoManagerState fresh;
        manager_->SaveState(fresh, store_);
        EXPECT_EQ(fresh.stateText, "");
        VideoManager untouched(nullptr, videoWindow_);
        untouched.RestoreState(fresh, otherStore);
        EXPECT_EQ(untouched.GetPlayer(), nullptr);
    }
}

}  // namespace

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as written; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(VideoManagerTest, TheRecordIsWrittenFieldByFieldAndACutRecordChangesNothing) {
    TheGame::VideoManagerState record;
    record.fadingIn = true;
    // Four different bytes, so the expected text shows their order in the file: the lowest comes
    // first.
    record.idleFrames = 0x01020304u;
    record.stateText = "playing";
    record.fileName = "v.ogv";
    record.soundName = "";
    record.size = 1.0f;
    record.position = -2.0f;
    record.GetPlayerState().loop = true;
    record.GetPlayerState().speed = 1.0f;
    record.GetPlayerState().diffuseTime = 2.0;
    record.GetPlayerState().state = VideoPlayer::kPlaying;
    const auto native = world_.InstallFolder() / "record.fvs";
    {
        CorvaneEngine::FileBinary file(CorvaneEngine::FromNativePath(native.string()), true, 0);
        record.Save(file);
    }
    // The explicit lengths are needed because the literals contain zero bytes, at which a plain
    // conversion would stop. A string is stored as a length that counts its closing zero, then the
    // text and that zero: 8 for the seven letters of "playing", 1 for an empty string.
    const std::string expected = std::string("\x01\x00\x04\x03\x02\x01", 6) + std::string("\x08playing\0", 9) +
                                 std::string("\x06v.ogv\0", 7) + std::string("\x01\0", 2) +
                                 std::string("\x00\x00\x80\x3f\x00\x00\x00\xc0", 8) +
                                 // The player's state: loop, two reserved fields, speed, the two
                                 // times, the two video flags and the state.
                                 std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x3f", 14) +
                                 std::string("\x00\x00\x00\x00\x00\x00\x00\x40", 8) + std::string(8, '\0') +
                                 std::string("\x00\x00\x03\x00\x00\x00", 6);
    ASSERT_EQ(ReadAll(native), expected);

    const std::string bytes = ReadAll(native);
    // The cuts leave nothing, end inside idleFrames (bytes 2 to 5), end inside the file name
    // (bytes 15 to 21), and drop the last byte of the state.
    for (size_t cut : {size_t{0}, size_t{5}, size_t{20}, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        // The temporary stream is closed at the end of this statement, before FileBinary opens the
        // same file.
        std::ofstream(native, std::ios::binary | std::ios::trunc) << bytes.substr(0, cut);
        TheGame::VideoManagerState target;
        target.stateText = "kept";
        CorvaneEngine::FileBinary file(CorvaneEngine::FromNativePath(native.string()), false, 0);
        EXPECT_THROW(target.Load(file), CorvaneEngine::FileError);
        // With the cut at 20 the state text "playing" is complete in the file and still does not
        // reach the target, so Load may change the record only after everything has been read. The
        // size below is likewise still the default of a new record.
        EXPECT_EQ(target.stateText, "kept");
        EXPECT_EQ(target.size, 528.0f);
    }
}

}  // namespace
