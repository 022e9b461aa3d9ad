#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace CorvaneEngine {
class GUIFont;
class GUIFontManager;
}  // namespace CorvaneEngine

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
    bool ShareLoadedFolder(const std::string& name, const std::string& folder, const std::string& base);

    CorvaneEngine::GUIFontManager* fonts_ = nullptr;
    std::vector<std::string> loadedNames_;
    // Each folder whose font this tool loaded, with the first name it was loaded under.
    std::map<std::string, std::pair<std::string, CorvaneEngine::GUIFont*>> loadedFolders_;
};

}  // namespace GUITools
