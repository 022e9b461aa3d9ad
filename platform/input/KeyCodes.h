#pragma once

#include <SDL_scancode.h>

#include <cstdint>
#include <span>

namespace Platform {

// One physical key: SDL's scancode, the PC keyboard scan code the keyboard device reports
// (extended keys have 0x80 added, the numbering the engine's key table uses) and the
// virtual-key code the window records as the typed key.
struct KeyCode {
    SDL_Scancode sdl;
    uint8_t scanCode;
    uint16_t virtualKey;
};

// Every key the keyboard device knows, one row each.
std::span<const KeyCode> KeyCodeTable();

// 0 when the key is not in the table.
uint8_t ScanCodeFromSdl(SDL_Scancode sdl);
// SDL_SCANCODE_UNKNOWN when no key has this scan code.
SDL_Scancode SdlFromScanCode(uint8_t scanCode);
// 0 when the key has no virtual-key code.
uint16_t VirtualKeyFromSdl(SDL_Scancode sdl);

}  // namespace Platform
