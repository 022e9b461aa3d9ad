/*
 * Turns SDL key and mouse button events into device codes and posts them to the keyboard or the
 * mouse. Focus changes go to both devices, so they gain and lose the foreground together. Other
 * event types are ignored.
 */
#include "platform/input/InputHub.h"

#include "platform/input/KeyCodes.h"

namespace Platform {

InputHub::InputHub() : keyboard_(kKeyCount), mouse_(kMouseButtonCount) {}

int InputHub::MouseButtonFromSdl(uint8_t sdlButton) {
    // SDL numbers left, middle and right 1, 2 and 3, while here right comes before middle: 3 gives
    // 1 and 2 gives 2.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        case 6:
            return 5;
        case 7:
            return 6;
        case 8:
            return 7;
        default:
            return -1;
    }
}

void InputHub::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key sends further key-down events; posting them would fill the queue without
            // any change of state.
            if (event.key.repeat != 0) {
                return;
            }
            uint8_t scanCode = ScanCodeFromSdl(event.key.keysym.scancode);
            if (scanCode != 0) {
                keyboard_.Post(scanCode, event.type == SDL_KEYDOWN);
            }
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = MouseButtonFromSdl(event.button.button);
            if (button >= 0) {
                mouse_.Post(static_cast<uint32_t>(button), event.type == SDL_MOUSEBUTTONDOWN);
            }
            return;
        }
        default:
            return;
    }
}

void InputHub::SetForeground(bool foreground) {
    keyboard_.SetForeground(foreground);
    mouse_.SetForeground(foreground);
}

}  // namespace Platform
