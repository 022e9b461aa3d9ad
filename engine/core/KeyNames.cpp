/*
 * Holds the constant table that pairs key names with scan codes and hands it out as a span. The
 * table has static storage, so the span and the name pointers stay valid for the whole run.
 */
#include "engine/core/KeyNames.h"

namespace CorvaneEngine {
namespace {

// The order matters: the mouse names come first so that an entry's index is its button number.
// They all share code 0, so a scan code alone cannot tell them apart. Some codes lie 128 above a
// related key, as RCTRL 157 = LCTRL 29 + 128, and need the full unsigned byte.
constexpr KeyName kKeyNames[] = {
    {"MOUSE1", 0}, {"MOUSE2", 0}, {"MOUSE3", 0}, {"MOUSE4", 0}, {"MOUSE5", 0}, {"MOUSE6", 0},
    {"MOUSE7", 0}, {"MOUSE8", 0}, {"MOUSE9", 0}, {"MOUSE10", 0}, {"MOUSE11", 0},
    {"CAPS_LOCK", 58}, {"NUM_LOCK", 69}, {"SCROLL_LOCK", 70},
    {"0", 11}, {"1", 2}, {"2", 3}, {"3", 4}, {"4", 5}, {"5", 6}, {"6", 7}, {"7", 8}, {"8", 9}, {"9", 10},
    {"A", 30}, {"B", 48}, {"C", 46}, {"D", 32}, {"E", 18}, {"F", 33}, {"G", 34}, {"H", 35}, {"I", 23},
    {"J", 36}, {"K", 37}, {"L", 38}, {"M", 50}, {"N", 49}, {"O", 24}, {"P", 25}, {"Q", 16}, {"R", 19},
    {"S", 31}, {"T", 20}, {"U", 22}, {"V", 47}, {"W", 17}, {"X", 45}, {"Y", 21}, {"Z", 44},
    {"BACKSPACE", 14}, {"TAB", 15}, {"SPACE", 57}, {"ENTER", 28}, {"ESCAPE", 1},
    {"RSHIFT", 54}, {"LSHIFT", 42}, {"RCTRL", 157}, {"LCTRL", 29}, {"RALT", 184}, {"LALT", 56},
    {"PAGEUP", 201}, {"PAGEDOWN", 209}, {"END", 207}, {"HOME", 199}, {"PRINTSCRN", 183},
    {"INSERT", 210}, {"DELETE", 211}, {"PAUSE", 197},
    {"LEFTARROW", 203}, {"UPARROW", 200}, {"RIGHTARROW", 205}, {"DOWNARROW", 208},
    {"NUMPAD_0", 82}, {"NUMPAD_1", 79}, {"NUMPAD_2", 80}, {"NUMPAD_3", 81}, {"NUMPAD_4", 75},
    {"NUMPAD_5", 76}, {"NUMPAD_6", 77}, {"NUMPAD_7", 71}, {"NUMPAD_8", 72}, {"NUMPAD_9", 73},
    {"NUMPAD_MULTIPLY", 55}, {"NUMPAD_PLUS", 78}, {"NUMPAD_MINUS", 74}, {"NUMPAD_DELETE", 83},
    {"NUMPAD_DIVIDE", 181},
    {"F1", 59}, {"F2", 60}, {"F3", 61}, {"F4", 62}, {"F5", 63}, {"F6", 64}, {"F7", 65}, {"F8", 66},
    {"F9", 67}, {"F10", 68}, {"F11", 87}, {"F12", 88},
    {"~", 41}, {";", 39}, {"=", 13}, {",", 51}, {"-", 12}, {".", 52}, {"/", 53}, {"[", 26},
    {"\\", 43}, {"]", 27}, {"'", 40},
};

// Stops the build when an entry is added or lost without this count being changed too.
static_assert(std::size(kKeyNames) == 111);

}  // namespace

std::span<const KeyName> KeyNameTable() { return kKeyNames; }

}  // namespace CorvaneEngine
