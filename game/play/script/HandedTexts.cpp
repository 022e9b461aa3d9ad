/*
 * Keeps one byte total for all text copies handed to scripts: MayHand checks it beforehand, Handed
 * raises it and Collected lowers it.
 */
#include "game/play/script/HandedTexts.h"

#include "tools/ScriptLimits.h"

namespace TheGame {

namespace {

size_t& HeldBytes() {
    static size_t bytes = 0;
    return bytes;
}

}  // namespace

size_t HandedTexts::GetHeldBytes() { return HeldBytes(); }

bool HandedTexts::MayHand(const std::u16string& text) {
    return GameTools::ScriptLimits::MayKeep(HeldBytes(), HeldBytes() + HeldBytesOf(text));
}

void HandedTexts::Handed(const std::u16string& copy) { HeldBytes() += HeldBytesOf(copy); }

// The copy must be as long as when it was handed over, or the total drifts.
void HandedTexts::Collected(const std::u16string& copy) { HeldBytes() -= HeldBytesOf(copy); }

}  // namespace TheGame
