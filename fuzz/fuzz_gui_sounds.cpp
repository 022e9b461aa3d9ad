// Arbitrary bytes as "data\audio\gui_sounds.xml": parsed, then every child read as a GUI
// sound (without a sound device nothing is created); malformed XML is a file error.
#include <cstddef>
#include <cstdint>

#include "engine/core/FileError.h"
#include "engine/gui/GUISoundManager.h"
#include "game/shell/GUISoundList.h"
#include "tools/XMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto root = GameTools::XMLParser().ParseMemory(data, size, u"data\\audio\\gui_sounds.xml");
        if (root == nullptr) return 0;
        CorvaneEngine::GUISoundManager sounds;
        TheGame::GUISoundList::AddTo(*root, sounds);
    } catch (const CorvaneEngine::FileError&) {}
    return 0;
}
