// The text database over arbitrary bytes: the first byte picks whether they are the text
// list "texts_config.xml" (naming itself and "texts.xml") or the text file "texts.xml";
// then a few keys are looked up and listed.
#include "engine/gui/GUIManager.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/FuzzPicture.h"
#include "tools/GUITextTool.h"

#include <filesystem>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzLog();
    static FuzzFolder folder;
    static CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance(new CorvaneEngine::GUIManager);
    (void)gui;
    if (size == 0) return 0;
    std::filesystem::create_directories(folder.Native() + "/data/texts");
    const bool asConfig = (data[0] & 1) != 0;
    folder.FreshPath("data/texts/texts_config.xml");
    folder.Write(asConfig ? "data/texts/texts_config.xml" : "data/texts/texts.xml", data + 1, size - 1);
    GUITools::GUITextTool texts;
    std::vector<std::string> keys;
    texts.GetTextKeys("menu", keys);
    texts.GetText("game_title");
    for (const auto& [key, text] : texts.GetTexts()) texts.GetText(key);
    return 0;
}
