#pragma once

#include <cstdint>

namespace Platform {

// What happened to the window, as its message pump hands it to the program.
struct WindowMessage {
    enum class Kind : uint8_t {
        Close,        // the close box, the window menu's Close, Alt+F4, or a request to quit
        Destroyed,    // another program destroyed the window
        Activated,    // the window came to the front and has the keyboard focus
        Deactivated,  // another window took the front and the keyboard focus
        Minimised,
        Restored,        // back from minimised or maximised
        Maximised,       // the user asked to maximise (the window keeps its size)
        KeyDown,         // `virtualKey` went down; not sent while Alt (without Ctrl) is held, nor for F10
        Character,       // one UTF-16 unit of typed text in `character`
        RestoreRequest,  // another copy of the program asked this one to come back
        Suspend,         // the system is going to sleep
        Resume,          // the system woke up
    };

    Kind kind;
    uint16_t virtualKey = 0;
    char16_t character = 0;
};

}  // namespace Platform
