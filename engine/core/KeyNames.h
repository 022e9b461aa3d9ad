#pragma once

#include <cstdint>
#include <span>

namespace CorvaneEngine {

// A key name of the input and the keyboard scan code of its key (0 for the mouse
// buttons, which are read by button number).
struct KeyName {
    const char* name;
    uint8_t scanCode;
};

// The 111 key names, in the order the input declares them: "MOUSE1" to "MOUSE11", the lock
// keys, the digits, the letters, the editing and modifier keys, the numeric keypad, "F1"
// to "F12" and the punctuation keys. The names are upper-case.
std::span<const KeyName> KeyNameTable();

// "MOUSE1" to "MOUSE11": entry i names device button i before any swap.
inline constexpr int kMouseButtonNameCount = 11;

// The names the input gives the primary and the secondary mouse button (the left and the
// right one, unless the system swaps them).
inline constexpr const char* kPrimaryMouseButton = "MOUSE1";
inline constexpr const char* kSecondaryMouseButton = "MOUSE2";

}  // namespace CorvaneEngine
