#pragma once

#include "platform/input/InputDevice.h"

#include <SDL_events.h>

namespace Platform {

// The window's keyboard and mouse. The window's message pump hands it every key and
// mouse-button event and tells it when the focus comes and goes; readers take the
// devices' events or state once per frame.
//
// The keyboard's codes are the scan codes of KeyCodes.h (256 of them). The mouse has
// eight buttons: 0 the primary button, 1 the secondary, 2 the middle one, 3 and 4 the
// side buttons, 5 to 7 further ones. SDL already applies the desktop's button swap, so
// button 0 is the primary button whichever hand the user set.
class InputHub {
public:
    static constexpr std::size_t kKeyCount = 256;
    static constexpr std::size_t kMouseButtonCount = 8;

    InputHub();

    InputDevice& Keyboard() { return keyboard_; }
    InputDevice& Mouse() { return mouse_; }
    const InputDevice& Keyboard() const { return keyboard_; }

    // Key and mouse-button events go to their device; key repeats and keys or buttons
    // without a code are dropped; other events are ignored.
    void HandleEvent(const SDL_Event& event);
    void SetForeground(bool foreground);

    // Whether the desktop swaps the mouse buttons in a way the reader must undo; never,
    // as the button numbers already follow the swap.
    bool MouseButtonsSwapped() const { return false; }

    // The device button of an SDL button number; -1 for none.
    static int MouseButtonFromSdl(uint8_t sdlButton);

private:
    InputDevice keyboard_;
    InputDevice mouse_;
};

}  // namespace Platform
