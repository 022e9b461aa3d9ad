#pragma once

#include <functional>
#include <utility>

struct SDL_Window;
union SDL_Event;

namespace Platform {

// Takes over what the X library would otherwise end the program for (its own handlers print
// the error and exit with code 1), where SDL's video driver is X11:
// - the window destroyed by another program: the X notice of it, and the errors of the
//   requests still made on it (drawing, the input's grabs, SDL's wake-up events, its own
//   destruction), make the window count as lost; those errors are dropped;
// - the connection to the display broken: the display-lost handler runs, then the program
//   ends at once with exit code 1, as nothing more can be shown or asked of the display.
// Any other X error goes to the handler that was in place before. One watch at a time: the
// window's.
class X11WindowWatch {
public:
    // Takes the X library's handlers. Made before SDL's video system starts: SDL puts a
    // handler of its own on top while it runs, which hands every error on to these, and puts
    // these back when it quits, before it closes its connections to the display.
    X11WindowWatch();
    // Hands the handlers back; after SDL's video system has quit.
    ~X11WindowWatch();
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;

    // Starts watching the window where the video driver is X11 (SDL then hands on its notices
    // of X events); null stops. A lost window stays lost.
    void Watch(SDL_Window* window);
    // Asks the display whether the window still exists and waits for the answer, which comes
    // after every notice and error about the window sent before it: a window that no longer
    // exists counts as lost, whether or not its notice was taken. Whether the window is lost.
    bool ProbeLoss();
    // At the start of the window's teardown, before SDL destroys it: the window is probed, so
    // that one another program destroyed is known lost, and stops being watched; its X id stays
    // the window's own as long as the watch lives, so that the errors SDL meets destroying it
    // and closing its connections to the display are taken.
    void StartTeardown();
    // An event taken from SDL: the X notice that the window was destroyed makes it lost.
    void Notice(const SDL_Event& event);
    // Whether an X event that waits in SDL's queue is the notice of the window's destruction.
    bool IsNoticeWaiting() const;
    bool IsLost() const { return lostWindow_ != 0; }
    // Just before SDL destroys the window. SDL hides a window before destroying it and waits
    // for the X server's notice that it was unmapped; for a window that no longer exists that
    // notice never comes, and SDL would wait for ever (how it reads the window's state then
    // depends on what its memory happened to hold). Where the window is lost, the notice is
    // put in the X library's queue of events, where SDL's wait takes it at once.
    void LetGoOfLostWindow(SDL_Window* window) const;

    // Runs on the thread that talks to the display when the connection breaks, just before
    // the program ends.
    void SetDisplayLostHandler(std::function<void()> handler) { displayLost_ = std::move(handler); }

    // For the X library's handlers. Whether an error is one of the window's that tells it is
    // gone, or one about a window already lost; such an error is dropped.
    bool TakeError(unsigned char code, unsigned long resource);
    void TellDisplayLost() const;

private:
    unsigned long CurrentWindow() const;
    // The watched window, or the one in teardown.
    unsigned long OwnWindow() const;
    bool IsDestroyNotice(const SDL_Event& event) const;

    SDL_Window* window_ = nullptr;  // null where the driver is not X11
    unsigned long tornDownWindow_ = 0;
    unsigned long lostWindow_ = 0;
    int sysWmEvents_ = 0;
    std::function<void()> displayLost_;
};

}  // namespace Platform
