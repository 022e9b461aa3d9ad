#pragma once

#include <string>
#include <vector>

namespace CorvaneEngine {
class GUIFontManager;
}

namespace GUITools {

// Loads the game's fonts into the GUI's font manager at start and unloads them at the end.
// A font is a folder under "data\fonts\" holding "font.xml" (its parameters), "font.srf"
// (its material) and "font.fnt" (its glyphs). "data\fonts\fonts.xml" names the fonts and
// their folders; without it every font folder is a font named after the folder.
class GUIFontTool {
public:
    static constexpr const char* kFontFolder = "data\\fonts\\";
    static constexpr const char* kFontList = "data\\fonts\\fonts.xml";

    GUIFontTool();
    virtual ~GUIFontTool();
    GUIFontTool(const GUIFontTool&) = delete;
    GUIFontTool& operator=(const GUIFontTool&) = delete;

    // Loads the folder's font under the name; false when no font was given to this tool
    // (an unreadable "font.xml", or a name already taken).
    bool LoadFontFolder(const std::string& name, const std::string& folder);

    const std::vector<std::string>& GetLoadedNames() const { return loadedNames_; }

private:
    void LoadFontList();
    void LoadFontFolders();

    CorvaneEngine::GUIFontManager* fonts_ = nullptr;
    std::vector<std::string> loadedNames_;
};

}  // namespace GUITools
