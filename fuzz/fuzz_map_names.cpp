// Arbitrary bytes as "data\map\scenes_names.xml": parsed, then every child read as a map
// location; malformed XML is a file error.
#include <cstddef>
#include <cstdint>

#include "engine/core/FileError.h"
#include "game/play/hud/MapLocationList.h"
#include "tools/XMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto root = GameTools::XMLParser().ParseMemory(data, size, u"data\\map\\scenes_names.xml");
        if (root == nullptr) return 0;
        Ostrel::MapLocationList::Read(*root);
    } catch (const CorvaneEngine::FileError&) {}
    return 0;
}
