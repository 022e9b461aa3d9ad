// Arbitrary bytes as a small logo's description ("logos\0_logo_small.xml"): the record
// takes a rectangle and a link only from a complete "logo" element.
#include <cstddef>
#include <cstdint>

#include "engine/core/FileError.h"
#include "game/shell/GameData.h"
#include "tools/XMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto root = GameTools::XMLParser().ParseMemory(data, size, u"logos\\0_logo_small.xml");
        if (root == nullptr) return 0;
        TheGame::SmallLogoRecord record;
        TheGame::GameData::ReadSmallLogoDescription(*root, record);
    } catch (const CorvaneEngine::FileError&) {}
    return 0;
}
