#pragma once

// Letters typed into the game one a frame, as a player's keys arrive: a key press with its
// text, a frame, the key's release; one more frame after the last.
#include <SDL_scancode.h>

#include <string>

#include "platform/window/EventInjector.h"

namespace GameRunTest {

template <typename Frames>
void TypeLetters(Platform::EventInjector& input, const std::string& letters, Frames&& frames) {
    for (const char letter : letters) {
        input.Key(SDL_SCANCODE_A, true);
        input.Text(std::string(1, letter));
        frames(1);
        input.Key(SDL_SCANCODE_A, false);
    }
    frames(1);
}

}  // namespace GameRunTest
