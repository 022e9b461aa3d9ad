#pragma once

// The installed program in a real window: an X server of the test's own (Xvfb, 1366 x 768),
// the player's mouse and keys sent by xdotool, the window read back with ImageMagick's
// import. Nothing waits a fixed time: a click moves the pointer, waits for the frame that
// draws the game's cursor there, and presses and releases the button each once the game has
// drawn it; a comparison waits for the part to settle (the same capture twice in a row).
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/GoldenImage.h"

namespace RealWindowTest {

namespace fs = std::filesystem;

inline constexpr int kWindowWidth = 1366, kWindowHeight = 768;

// A part of the window, in window pixels (y down).
struct Area {
    int x, y, width, height;
};

// A point of the game's 1366 x 768 units (y up).
struct Point {
    int x, y;
};

// The first program the run needs (Xvfb, xdotool, ImageMagick's import) that is not
// installed; empty when all are.
std::string MissingTool();

// Polls until the check holds, at most `seconds`; whether it came to hold.
bool PollUntil(const std::function<bool()>& check, int seconds);

// The part of the picture; empty when it reaches past the picture.
TestSupport::Picture Crop(const TestSupport::Picture& picture, const Area& area);
// Whether two pictures of the same size differ clearly in more than a few pixels.
bool Changed(const TestSupport::Picture& before, const TestSupport::Picture& after);

// How long the game gets to draw a step of a click (the pointer there, the button down, the
// button up) or to show a click's effect, and how long a screen on its way from one
// picture to another is watched.
inline constexpr int kReactionSeconds = 60;
inline constexpr int kEffectSeconds = 20;
inline constexpr int kSettleSeconds = 120;
// How long the button is held at each try where the cursor cannot show the game's button
// state (any cursor but the plain pointer); a click whose effect the screen does not show
// is given again, up to as many times as there are holds.
inline constexpr double kHolds[] = {0.3, 1.0, 3.0};
// Where the pointer rests between clicks (game units, y up): the sky over every screen,
// away from every button, so the cursor the game draws stays out of the compared parts.
inline constexpr int kRestX = 200, kRestY = 700;
// How long the program may take to end once asked to: its whole way out, saves included,
// takes a fraction of it.
inline constexpr int kEndSeconds = 10;

// Parts of the screens where nothing animates (the pointer rests outside them): the welcome
// window's upper part, the name typed into it (left of the blinking caret), the main menu's
// buttons, the difficulty window's question, and the place's lower right with the list, and the list itself.
inline constexpr Area kWelcomeTop{433, 234, 500, 120};
inline constexpr Area kWelcomeName{466, 356, 42, 30};
inline constexpr Area kMainMenu{710, 300, 240, 300};  // the right column, clear of the pointer
inline constexpr Area kDifficultyQuestion{540, 175, 290, 35};
inline constexpr Area kPlaceLowerRight{805, 440, 561, 328};
inline constexpr Area kList{885, 695, 300, 73};
// The hint button at the place's lower right, the same whatever the list shows.
inline constexpr Area kHintButton{1290, 688, 76, 80};

// The sample's buttons and the first list's objects, in game units (y up).
inline constexpr Point kBegin{683, 306}, kDifficulty{543, 316}, kCasual{683, 506}, kNewGame{543, 460};
inline constexpr Point kFirstList[] = {{960, 184}, {1214, 204}, {104, 214}, {764, 194}};
inline constexpr Point kContinue{543, 532};

// The found flags of the moor gate's objects in the profile saved in the user folder; the
// reading writes its log in the log folder.
std::vector<std::string> SavedFoundObjects(const fs::path& userFolder, const fs::path& logFolder);

// One of the game's cursors as it draws them: the picture's top-left corner lies at the
// pointer plus the offset (x right, y up).
struct CursorPicture {
    std::string name;
    int offsetX, offsetY;
    TestSupport::Picture picture;
};

// The program in a real window, with every per-user folder in a folder of the test's, which
// a later run in the same folder finds as the player's. Its standard error goes to a file in
// that folder, written anew by each run.
class RealWindowRun {
public:
    // `added` are environment variables set for the program on top of those of the run.
    RealWindowRun(const std::string& display, const fs::path& home,
                  const std::map<std::string, std::string>& added = {});
    // Kills the program when it still runs.
    ~RealWindowRun();
    RealWindowRun(const RealWindowRun&) = delete;
    RealWindowRun& operator=(const RealWindowRun&) = delete;

    bool Started() const { return pid_ > 0; }
    fs::path UserFolder() const;
    fs::path StandardErrorFile() const { return home_ / "standard-error.txt"; }
    // What the program wrote to its standard error so far.
    std::string StandardError() const;
    // What the program was doing, for failure messages: running (with the windows it has) or
    // how it ended, its standard error and the end of its log. Every test failure while a run
    // lives prints this for it.
    std::string Report() const;

    // Polls for the program's visible window of the game's size (the window is made again
    // once the display mode is set, so the id is looked up again when the game pauses);
    // remembers its id. False at once when the program has ended.
    bool FindWindow();

    // A click at a point of the game's 1366 x 768 units (y up). The screen has no window
    // manager: the window lies at the screen's corner and the keys go where the pointer is.
    // Each step waits for the frame that shows it: the pointer moves, and the button goes
    // down once the game has drawn its cursor there; over the plain pointer the game shows
    // the held button, and the button goes up once it has, and the click ends once the
    // game has drawn the release. Over other cursors the button is held for `holdSeconds`.
    // Whether the game drew every step it can show.
    bool Click(int x, int y, double holdSeconds = kHolds[0]);
    // Moves the pointer and waits for the frame that draws the game's cursor there; the
    // cursor's name, empty when none came.
    std::string PointAt(int x, int y);
    // Without "--sync", which waits for a motion that never comes when the pointer is there.
    void MovePointer(int x, int y);
    // The game keeps one typed letter a frame: letters come further apart than a slow frame.
    void Type(const std::string& text, int delayMs);
    void Key(const std::string& key);

    // The window as shown (it lies at the screen's corner).
    TestSupport::Picture Screen() const;
    // A part of the screen as shown; empty when the capture failed.
    TestSupport::Picture Capture(const Area& area) const;
    // Polls until the part of the window has settled on the reviewed picture; the last
    // problem, empty when it did. `between` runs after each capture that did not show it.
    std::string WaitForArea(const Area& area, const std::string& golden, int seconds = kSettleSeconds,
                            const std::function<void()>& between = nullptr);
    // The part of the window captured until two captures in a row agree, or the last
    // capture when it never settles within the limit.
    TestSupport::Picture SettledArea(const Area& area) const;

    // A click whose effect the screen shows: the click is given again only when the screen
    // has settled back on the picture from before a while after it. A screen on its way
    // (a fade, a loading screen) is watched until it settles. The last problem with the
    // picture after.
    std::string ClickUntil(int x, int y, const Area& before, const std::string& beforeGolden, const Area& after,
                           const std::string& afterGolden);
    // Types into the focused edit box until the part of the screen showing it matches the
    // reviewed picture; a partly typed text is erased before the next try.
    std::string TypeUntil(const std::string& text, const Area& shown, const std::string& golden);
    // Clicks a hidden object until the list shows it found (its title or the count
    // changes), then waits for the list to settle; clicks that come while an earlier find
    // still flies are ignored by the game, and given again.
    bool FindAt(int x, int y, const Area& list);

    // Gives the keyboard focus to the screen's root window, as when the player turns to
    // another program, and waits for the screen to show the pause that follows in a part of
    // it where nothing else moves.
    bool PauseByTakingTheFocusAway(const Area& still);
    // ESCAPE, and the pause it brings shown.
    bool PauseByEscape(const Area& still);

    // Sends the signal to the program; whether it could be sent.
    bool Signal(int signal);
    // What `xdotool windowclose` does: another program destroys the window. Whether xdotool
    // did so.
    bool DestroyWindow();
    // Waits at most `seconds` for the program's end; a program still running then is killed
    // and reported as hung.
    TestSupport::ChildEnd WaitForEnd(int seconds);
    // Sends the signal, and again every `interval` until the program ends, as a supervisor
    // repeating its request does; at most `seconds`, as WaitForEnd.
    TestSupport::ChildEnd SignalUntilEnd(int signal, std::chrono::milliseconds interval, int seconds);
    // Destroys the window and waits for the program's end: its exit code, or -1 when it did
    // not exit within the seconds given.
    int DestroyWindowAndWait(int seconds);

private:
    // Whether the program has not ended yet; it is not reaped.
    bool Running() const;
    std::string State() const;
    std::string DescribeWindows() const;
    std::string LogTail() const;
    // Whether the program shows a window of the game's size now; remembers its id.
    bool FindShownWindow();
    std::string WindowSize(const std::string& window) const;
    bool WaitForCursor(int x, int y, const std::function<bool(const std::string&)>& check);
    void Focus();
    bool ShowsAChange(const Area& still, const std::function<void()>& action);

    std::string display_;
    fs::path home_;
    pid_t pid_ = 0;
    pid_t startedPid_ = 0;
    std::optional<TestSupport::ChildEnd> end_;
    std::string window_;
    std::vector<CursorPicture> cursors_;
};

// A new player "Pia" plays a casual game from the logos into the moor gate; the first
// problem, empty when the place is shown.
std::string EnterTheMoorGateAsANewPlayer(RealWindowRun& run);
// The player of an earlier run goes on in the moor gate it saved: from the logos to the main
// menu, then "Continue" until the place shows; the first problem, empty when it does.
std::string ContinueInTheMoorGate(RealWindowRun& run);

}  // namespace RealWindowTest
