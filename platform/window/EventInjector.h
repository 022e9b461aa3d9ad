#pragma once

#include "platform/window/Window.h"

#include <SDL_scancode.h>

#include <cstdint>
#include <string_view>

namespace Platform {

// Queues events for a window as the system would send them, for headless runs: the
// window's next PumpMessages takes them like real ones. Only the queue changes; the
// window and its input devices see the events when they are pumped.
class EventInjector {
public:
    explicit EventInjector(const Window& window);

    void Key(SDL_Scancode key, bool down);
    // Down then up.
    void Tap(SDL_Scancode key);
    // Typed text (UTF-8), as one text event.
    void Text(std::string_view utf8);
    void MouseMotion(int32_t x, int32_t y);
    // sdlButton: SDL_BUTTON_LEFT and so on; x, y: the cursor in client pixels.
    void MouseButton(uint8_t sdlButton, bool down, int32_t x, int32_t y);

    void Close();
    void Quit();
    void Focus(bool gained);
    void Minimise();
    void Maximise();
    void Restore();
    void Resize(int32_t width, int32_t height);
    void Suspend();
    void Resume();

private:
    void WindowEvent(uint8_t id, int32_t data1 = 0, int32_t data2 = 0);
    void Push(SDL_Event& event);

    uint32_t windowId_;
};

}  // namespace Platform
