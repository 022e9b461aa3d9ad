// The font tool over arbitrary bytes: the first byte picks whether they are the font list
// "fonts.xml" (over one font folder "menu") or the folder's parameter file "font.xml".
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIManager.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/FuzzPicture.h"
#include "tools/GUIFontTool.h"

#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzLog();
    static FuzzFolder folder;
    if (CorvaneEngine::ShaderManager::Instance() == nullptr) {
        CorvaneEngine::ShaderManager::Instance(new CorvaneEngine::ShaderManager);
        CorvaneEngine::GUIManager::Instance(new CorvaneEngine::GUIManager);
    }
    if (size == 0) return 0;
    std::filesystem::create_directories(folder.Native() + "/data/fonts/menu");
    const bool asList = (data[0] & 1) != 0;
    folder.FreshPath("data/fonts/fonts.xml");
    if (asList) {
        std::ofstream(folder.Native() + "/data/fonts/menu/font.xml") << "<font size=\"12\"/>";
        folder.Write("data/fonts/fonts.xml", data + 1, size - 1);
    } else {
        folder.Write("data/fonts/menu/font.xml", data + 1, size - 1);
    }
    GUITools::GUIFontTool fonts;
    return 0;
}
