#pragma once

#include <cstddef>
#include <string>

namespace TheGame {

// The copies of texts that the game module hands to scripts as objects Lua owns (a text
// layer's "get_text"). Each lives outside the scripts' states until Lua collects it, and a
// label's text can be as long as a scene variable, so together, for every script of the
// program, they stay within the bound on what scripts keep: each copy counted with its
// characters and a fixed cost for the object.
class HandedTexts {
public:
    // The counted bookkeeping of a copy besides its characters.
    static constexpr size_t kCopyCost = 64;

    static size_t HeldBytesOf(const std::u16string& text) { return kCopyCost + text.size() * sizeof(char16_t); }
    static size_t GetHeldBytes();
    // Whether a copy of the text may be handed over now.
    static bool MayHand(const std::u16string& text);
    // A copy that Lua owns from now on, and one that Lua has collected.
    static void Handed(const std::u16string& copy);
    static void Collected(const std::u16string& copy);
};

}  // namespace TheGame
