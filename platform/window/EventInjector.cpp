/*
 * Builds SDL events by hand and puts them on SDL's queue, marked with the id of one window where
 * the event type has one. The methods fill a zeroed event, so fields they do not set are 0, and
 * pass it to Push. Events keep the order of the calls until the window's pump takes them.
 */
#include "platform/window/EventInjector.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace Platform {

EventInjector::EventInjector(const Window& window) : windowId_(SDL_GetWindowID(window.Handle())) {}

// SDL copies the event into its queue, so callers can pass a local one.
void EventInjector::Push(SDL_Event& event) { SDL_PushEvent(&event); }

void EventInjector::Key(SDL_Scancode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId_;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    // The symbol depends on the current keyboard layout, while the scancode names the physical
    // key.
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    Push(event);
}

void EventInjector::Tap(SDL_Scancode key) {
    Key(key, true);
    Key(key, false);
}

void EventInjector::Text(std::string_view utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = windowId_;
    // Text longer than SDL's fixed buffer is cut at a byte count. The last byte is left out of the
    // copy and stays 0 from the initialisation, which ends the string.
    std::size_t length = std::min(utf8.size(), sizeof(event.text.text) - 1);
    std::memcpy(event.text.text, utf8.data(), length);
    Push(event);
}

void EventInjector::MouseMotion(int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId_;
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
}

// Pushed after a motion in the same pump, a press at another place than the pointer had before
// that pump is held back by the window until its next pump.
void EventInjector::MouseButton(uint8_t sdlButton, bool down, int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId_;
    event.button.button = sdlButton;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    Push(event);
}

// Only Resize gives data1 and data2 a meaning, the width and height; the other callers leave them
// 0.
void EventInjector::WindowEvent(uint8_t id, int32_t data1, int32_t data2) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId_;
    event.window.event = id;
    event.window.data1 = data1;
    event.window.data2 = data2;
    Push(event);
}

void EventInjector::Close() { WindowEvent(SDL_WINDOWEVENT_CLOSE); }

// Unlike Close, this names no window; Window turns both into a Close message.
void EventInjector::Quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    Push(event);
}

void EventInjector::Focus(bool gained) {
    WindowEvent(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

void EventInjector::Minimise() { WindowEvent(SDL_WINDOWEVENT_MINIMIZED); }
void EventInjector::Maximise() { WindowEvent(SDL_WINDOWEVENT_MAXIMIZED); }
void EventInjector::Restore() { WindowEvent(SDL_WINDOWEVENT_RESTORED); }
// Window answers a size other than its fixed one by setting the fixed size again, so this
// exercises that path.
void EventInjector::Resize(int32_t width, int32_t height) { WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, width, height); }

// Window passes this on as a Suspend message, and the event of Resume as a Resume message.
void EventInjector::Suspend() {
    SDL_Event event{};
    event.type = SDL_APP_WILLENTERBACKGROUND;
    Push(event);
}

void EventInjector::Resume() {
    SDL_Event event{};
    event.type = SDL_APP_DIDENTERFOREGROUND;
    Push(event);
}

}  // namespace Platform
