#pragma once

#include "platform/input/InputHub.h"
#include "platform/window/CloseRequestSignals.h"
#include "platform/window/Cursor.h"
#include "platform/window/Picture.h"
#include "platform/window/WindowMessage.h"
#include "platform/window/X11WindowWatch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace Platform {

struct WindowRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const WindowRect&) const = default;
};

struct WindowSize {
    uint32_t width = 0;
    uint32_t height = 0;

    bool operator==(const WindowSize&) const = default;
};

struct CursorPoint {
    float x = 0;
    float y = 0;
};

enum class WindowForm : uint8_t {
    Windowed,    // a captioned window with a close and a minimise box, not resizable
    FullScreen,  // a borderless window covering the display, above other windows
};

struct WindowSettings {
    std::u16string title;
    WindowRect client;  // place and size of the client area when windowed
    WindowForm form = WindowForm::Windowed;
    const Picture* icon = nullptr;  // null: the system's default icon
};

class WindowError : public std::runtime_error {
public:
    // NoDisplay: SDL found no display to open and fell back on a driver that shows nothing.
    enum class Stage : uint8_t { VideoSystem, NoDisplay, Window };

    WindowError(Stage stage, const std::string& what) : std::runtime_error(what), stage_(stage) {}
    Stage GetStage() const { return stage_; }

private:
    Stage stage_;
};

// The program's one window. It is created hidden; the first SetPlacement shows it. Its
// message pump is the one place that takes events from SDL: window events become
// WindowMessages, key and mouse-button events also feed the window's input devices.
//
// The window tracks focus, the held keys and the cursor position itself, from the events
// it pumps, so events injected by tests (EventInjector) act like real ones.
//
// Another program may destroy the window (on X11): the next pump then hands over one
// Destroyed message, and the program goes on without a window until it ends; drawing into
// it does nothing, and so do the calls that would show, place, minimise, restore or raise
// it: SDL would wait for ever for the X server to say that a window that no longer exists is
// shown, or act on what its unanswered questions about it left in memory. A broken
// connection to the display ends the program at once (X11WindowWatch), after the
// display-lost handler.
class Window {
public:
    using Handler = std::function<void(const WindowMessage&)>;

    // Throws WindowError when the video system or the window cannot be made.
    explicit Window(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return window_; }
    InputHub& Input() { return input_; }

    void SetTitle(const std::u16string& title);
    // Sets the form and the client area (full screen covers the window's display whatever
    // the rectangle says). Size and place stay fixed until the next call: a change of size
    // from outside is undone, place included; a move alone passes.
    void SetPlacement(WindowForm form, const WindowRect& client);
    // Shows the window, and brings it to the front when `activate`.
    void Show(bool activate);
    WindowForm Form() const { return form_; }
    // The client area's present size (the desktop's in full screen).
    WindowSize ClientSize() const;

    // Minimise and Restore also post a Minimised or Restored message for the next pump.
    void Minimise();
    void Restore();
    // Brings the window to the front and asks for the keyboard focus.
    void Activate();
    bool HasFocus() const { return hasFocus_; }

    // Hands every waiting event to `handle`, in order; messages posted by the window
    // itself come first. Polls the restore-request source once. A mouse button that goes
    // down after the pointer moved in the same pump, away from where the last pump left it
    // (a touch screen or a remote desktop sends the jump and the press together), moves the
    // pointer there in this pump and is handed over, with every event after it, in the
    // next: the frame in between sees the pointer over what the press is meant for.
    void PumpMessages(const Handler& handle);
    // Blocks until an event or a restore request is waiting, without taking it.
    void WaitMessage();
    // Whether a request to close the window or to end the program (the system's quit, a
    // termination signal) waits in the queue, or the window was destroyed. Takes nothing
    // from the queue; the next pump hands it on.
    bool HasCloseRequest() const;
    // Asks the display whether the window still exists, waiting for its answer: a window that
    // another program destroyed counts as lost from then on (the next pump hands over
    // Destroyed), whether or not a pump saw it go. Whether the window is lost. The teardown
    // asks too.
    bool ProbeLoss();
    // Runs when the connection to the display breaks, just before the program ends.
    void SetDisplayLostHandler(std::function<void()> handler);
    // The second-instance restore request: `poll` answers true once per request. The
    // pump asks it every time.
    void SetRestoreRequestPoll(std::function<bool()> poll) { restorePoll_ = std::move(poll); }

    // The system cursor's display counter: +1 to show, -1 to hide; the cursor is visible
    // while the counter is 0 or more. Answers the new counter. Starts at 0.
    int ShowCursor(bool show);
    // Null shows no cursor over the window (a transparent one).
    void SetCursor(const Cursor* cursor);
    // The cursor in client pixels, as last reported by the events.
    CursorPoint CursorPosition() const { return cursor_; }
    void SetCursorPosition(int32_t x, int32_t y);

    // The desktop's resolution (the first display's current mode).
    WindowSize DesktopSize() const;
    // The desktop without panels and task bars.
    WindowRect WorkArea() const;
    // Headless only (SDL's dummy video driver, whose display is always 1024 x 768): the
    // environment variable CORVANE_HEADLESS_DESKTOP="<width>x<height>", e.g. "1920x1080",
    // sets the size that the desktop, its work area and a full-screen window have. Tests use
    // it to run the game at a window size the dummy display could not hold. Ignored with a
    // real display or when malformed.
    static constexpr const char* kHeadlessDesktopVariable = "CORVANE_HEADLESS_DESKTOP";
    std::u16string ClipboardText() const;

private:
    void DeliverPosted(const Handler& handle);
    void DispatchEvent(const SDL_Event& event, const Handler& handle);
    void DispatchWindowEvent(const SDL_Event& event, const Handler& handle);
    void DispatchKeyDown(const SDL_Event& event, const Handler& handle);
    void DispatchText(const SDL_Event& event, const Handler& handle);
    void HandOverLoss(const Handler& handle);
    // The window was lost and the next pump is to tell.
    bool IsLossWaiting() const;
    int DisplayIndex() const;
    static WindowRect DisplayBounds(int display);
    void KeepFixedSize(int32_t width, int32_t height);
    bool IsAltMenuHeld() const;

    // Before the video system starts, after it quits: SDL's events with the signals that close
    // the window, and the display's watch (X11WindowWatch).
    CloseRequestSignals closeRequestSignals_;
    std::unique_ptr<X11WindowWatch> watch_;
    SDL_Window* window_ = nullptr;
    InputHub input_;
    WindowForm form_;
    WindowRect fixed_;
    bool hasFocus_ = true;
    CursorPoint cursor_;
    int cursorCounter_ = 0;
    std::unique_ptr<Cursor> blankCursor_;
    std::vector<WindowMessage> posted_;
    // Events taken from SDL that wait for the next pump (the press after a jump and the rest).
    std::vector<SDL_Event> heldBack_;
    bool restoreRequested_ = false;
    std::function<bool()> restorePoll_;
    bool lossHandedOver_ = false;
};

}  // namespace Platform
