// Arbitrary bytes as "data\cursors\cursors.xml": the cursor list loads or ends the game with
// a fatal error; a loaded list holds "default" and "click", and every cursor's index is a
// distinct position in the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "engine/core/FatalError.h"
#include "fuzz/FuzzProfiles.h"
#include "game/shell/GUIGameCursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzFile(FuzzBase() / "data" / "cursors" / "cursors.xml", data, size);
    TheGame::GUIGameCursor::CursorMap cursors;
    try {
        cursors = TheGame::GUIGameCursor::LoadCursorList();
    } catch (const CorvaneEngine::FatalError&) {
        return 0;
    }
    if (cursors.count("default") == 0 || cursors.count("click") == 0) std::abort();
    std::set<int32_t> indices;
    for (const auto& [name, record] : cursors) {
        if (name.empty() || record == nullptr || record->index < 0) std::abort();
        if (!indices.insert(record->index).second) std::abort();
    }
    return 0;
}
