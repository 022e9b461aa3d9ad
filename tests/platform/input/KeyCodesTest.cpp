/*
 * Checks the key table from both ends. One test walks the rows and feeds each through the three
 * lookups, and the others pin chosen virtual keys and the answers for keys the table lacks. The
 * tests share no state, so their order does not matter.
 */
#include "platform/input/KeyCodes.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <set>

namespace {

TEST(KeyCodes, EveryRowMapsBothWaysAndNoCodeRepeats) {
    std::set<int> sdlCodes;
    std::set<int> scanCodes;
    for (const Platform::KeyCode& key : Platform::KeyCodeTable()) {
        SCOPED_TRACE(SDL_GetScancodeName(key.sdl));
        // insert returns false in second for a value already present, so a repeated code fails
        // here; the reverse lookup could not answer for two rows with one code.
        EXPECT_TRUE(sdlCodes.insert(key.sdl).second);
        EXPECT_TRUE(scanCodes.insert(key.scanCode).second);
        // Zero is also the answer for a key without a code, so a row must not hold it.
        EXPECT_NE(key.scanCode, 0);
        EXPECT_EQ(Platform::ScanCodeFromSdl(key.sdl), key.scanCode);
        EXPECT_EQ(Platform::SdlFromScanCode(key.scanCode), key.sdl);
        EXPECT_EQ(Platform::VirtualKeyFromSdl(key.sdl), key.virtualKey);
    }
}

TEST(KeyCodes, TypedKeysCarryTheCodesTheEngineComparesWith) {
    struct Case {
        SDL_Scancode sdl;
        uint16_t virtualKey;
    };
    const Case cases[] = {
        {SDL_SCANCODE_BACKSPACE, 8}, {SDL_SCANCODE_TAB, 9},     {SDL_SCANCODE_RETURN, 13},
        {SDL_SCANCODE_KP_ENTER, 13}, {SDL_SCANCODE_ESCAPE, 27}, {SDL_SCANCODE_PAGEUP, 33},
        {SDL_SCANCODE_PAGEDOWN, 34}, {SDL_SCANCODE_END, 35},    {SDL_SCANCODE_HOME, 36},
        {SDL_SCANCODE_LEFT, 37},     {SDL_SCANCODE_UP, 38},     {SDL_SCANCODE_RIGHT, 39},
        {SDL_SCANCODE_DOWN, 40},     {SDL_SCANCODE_INSERT, 45}, {SDL_SCANCODE_DELETE, 46},
        {SDL_SCANCODE_A, 'A'},       {SDL_SCANCODE_0, '0'},     {SDL_SCANCODE_F12, 0x7B},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::VirtualKeyFromSdl(c.sdl), c.virtualKey) << SDL_GetScancodeName(c.sdl);
    }
}

TEST(KeyCodes, KeysOutsideTheTableHaveNoCodes) {
    EXPECT_EQ(Platform::ScanCodeFromSdl(SDL_SCANCODE_MUTE), 0);
    // One below and one past the valid scancodes: both ends must answer 0, like a key that is
    // merely absent.
    EXPECT_EQ(Platform::ScanCodeFromSdl(static_cast<SDL_Scancode>(-1)), 0);
    EXPECT_EQ(Platform::ScanCodeFromSdl(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)), 0);
    EXPECT_EQ(Platform::SdlFromScanCode(0), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(Platform::SdlFromScanCode(255), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(Platform::VirtualKeyFromSdl(SDL_SCANCODE_MUTE), 0);
}

}  // namespace
