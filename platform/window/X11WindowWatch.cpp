/*
 * Keeps the program running when its X window disappears from under it, by recording that window's
 * id in lostWindow_, which is never cleared again. The loss is learned in three ways: an X error
 * that reaches OnError and then TakeError, a DestroyNotify passed to Notice, or a direct question
 * in ProbeLoss. File-level pointers link the X library's plain function handlers to the one
 * registered watch. At the end, StartTeardown has to run while SDL still has the window,
 * LetGoOfLostWindow follows just before SDL destroys it, and the destructor gives the handlers
 * back.
 */
#include "platform/window/X11WindowWatch.h"

#include "platform/system/StandardError.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

// The X library's headers come with SDL's window-manager header on X11 builds.
#if !defined(SDL_VIDEO_DRIVER_X11)
#error "SDL is built without its X11 video driver"
#endif

namespace Platform {
namespace {

X11WindowWatch* g_watch = nullptr;
XErrorHandler g_previousErrorHandler = nullptr;
XIOErrorHandler g_previousConnectionHandler = nullptr;

int OnError(Display* display, XErrorEvent* error) {
    // The watch is asked first; an error it declines goes on to the earlier handler.
    if (g_watch != nullptr && g_watch->TakeError(error->error_code, error->resourceid)) return 0;
    return g_previousErrorHandler != nullptr ? g_previousErrorHandler(display, error) : 0;
}

// The X library ends the program when this returns; it ends here, without running the
// program's own ends, which would ask the lost display again.
int OnConnectionLost(Display*) {
    StandardError::WriteLine("The connection to the X display was lost");
    if (g_watch != nullptr) g_watch->TellDisplayLost();
    _exit(1);
}

bool IsX11Driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

}  // namespace

X11WindowWatch::X11WindowWatch() {
    // Such a watch never becomes g_watch, so its destructor leaves the handlers alone.
    if (g_watch != nullptr) return;  // another window's watch has the handlers
    g_watch = this;
    g_previousErrorHandler = XSetErrorHandler(OnError);
    g_previousConnectionHandler = XSetIOErrorHandler(OnConnectionLost);
}

X11WindowWatch::~X11WindowWatch() {
    Watch(nullptr);
    if (g_watch != this) return;
    XSetIOErrorHandler(g_previousConnectionHandler);
    XSetErrorHandler(g_previousErrorHandler);
    g_watch = nullptr;
}

void X11WindowWatch::Watch(SDL_Window* window) {
    // The saved event state goes back before a new one is saved. Otherwise a second Watch would
    // save the SDL_ENABLE set by the first and later restore that.
    if (window_ != nullptr) SDL_EventState(SDL_SYSWMEVENT, sysWmEvents_);
    window_ = window != nullptr && IsX11Driver() ? window : nullptr;
    if (window_ != nullptr) sysWmEvents_ = SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// SDL makes its X window again when the way of drawing changes: the window is the current one.
unsigned long X11WindowWatch::CurrentWindow() const {
    if (window_ == nullptr) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

unsigned long X11WindowWatch::OwnWindow() const { return window_ != nullptr ? CurrentWindow() : tornDownWindow_; }

bool X11WindowWatch::ProbeLoss() {
    if (IsLost() || window_ == nullptr) return IsLost();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        return false;
    }
    // The request about a window that no longer exists fails, and TakeError takes its error.
    XWindowAttributes attributes;
    // A failed request runs the error handler inside this call, so TakeError may already have
    // stored the same id.
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
        lostWindow_ = info.info.x11.window;
    }
    return IsLost();
}

void X11WindowWatch::StartTeardown() {
    ProbeLoss();
    // Both the probe and this lookup need window_, which Watch(nullptr) clears, so that call comes
    // last.
    tornDownWindow_ = CurrentWindow();
    Watch(nullptr);
}

bool X11WindowWatch::IsDestroyNotice(const SDL_Event& event) const {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    // CurrentWindow answers 0 when there is no window, so a zero id must not count as a match.
    return x.type == DestroyNotify && x.xdestroywindow.window != 0 && x.xdestroywindow.window == CurrentWindow();
}

void X11WindowWatch::Notice(const SDL_Event& event) {
    if (!IsLost() && IsDestroyNotice(event)) lostWindow_ = event.syswm.msg->msg.x11.event.xdestroywindow.window;
}

bool X11WindowWatch::IsNoticeWaiting() const {
    if (window_ == nullptr) return false;
    // With a null buffer SDL only counts the matching events; the second call copies them and
    // leaves them queued.
    const int count = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT);
    if (count <= 0) return false;
    std::vector<SDL_Event> waiting(static_cast<size_t>(count));
    const int peeked = SDL_PeepEvents(waiting.data(), count, SDL_PEEKEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT);
    for (int i = 0; i < peeked; ++i) {
        if (IsDestroyNotice(waiting[static_cast<size_t>(i)])) return true;
    }
    return false;
}

void X11WindowWatch::LetGoOfLostWindow(SDL_Window* window) const {
    if (!IsLost() || window == nullptr || !IsX11Driver()) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // If SDL has since made a new X window, the ids differ and no notice is forged.
    if (info.info.x11.window != lostWindow_ || info.info.x11.display == nullptr) return;
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.send_event = True;
    unmapped.xunmap.display = info.info.x11.display;
    unmapped.xunmap.event = lostWindow_;
    unmapped.xunmap.window = lostWindow_;
    XPutBackEvent(info.info.x11.display, &unmapped);
}

bool X11WindowWatch::TakeError(unsigned char code, unsigned long resource) {
    // OwnWindow can be 0 too, and would match an error that names no resource.
    if (resource == 0) return false;
    // Once lost, the code no longer matters: a BadMatch on the lost id is dropped, while on a live
    // window it goes to the earlier handler.
    if (IsLost()) return resource == lostWindow_;
    if ((code != BadWindow && code != BadDrawable) || resource != OwnWindow()) return false;
    lostWindow_ = resource;
    return true;
}

void X11WindowWatch::TellDisplayLost() const {
    // Calling an empty std::function would throw.
    if (displayLost_) displayLost_();
}

}  // namespace Platform
