// Arbitrary bytes as a card-pairs ".hst" file: the list never holds more entries than the
// file has words after its count, and what was read saves and loads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzFile.h"
#include "game/play/cardpairs/HoCardPairsState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    static const std::u16string savedPath = folder.FreshPath("saved.hst");
    TheGame::HoCardPairsState state;
    state.Load(folder.Write("state.hst", data, size));
    if (state.taken.size() > (size < 4 ? 0 : (size - 4) / 4)) std::abort();

    state.Save(savedPath);
    TheGame::HoCardPairsState again;
    again.Load(savedPath);
    if (again.taken != state.taken) std::abort();
    return 0;
}
