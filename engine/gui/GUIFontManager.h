#pragma once

#include <map>
#include <string>
#include <string_view>

namespace CorvaneEngine {

class Camera;
class GUIFont;
class ShaderDescriptor;

// Owns every loaded font and hands them out by name. Several names may refer to one font:
// a second name for a file already loaded shares its font, which is deleted with its last
// name.
class GUIFontManager {
public:
    explicit GUIFontManager(Camera* camera);
    virtual ~GUIFontManager();
    GUIFontManager(const GUIFontManager&) = delete;
    GUIFontManager& operator=(const GUIFontManager&) = delete;

    // None, changing nothing, when the name is taken.
    GUIFont* LoadFont(bool multiFrame, const std::string& name, const std::string& file,
                      const ShaderDescriptor& descriptor);
    void UnloadFont(const std::string& name);
    // None for an empty or unknown name.
    GUIFont* GetFont(std::string_view name) const;

    const std::map<std::string, GUIFont*, std::less<>>& GetFontsByName() const { return byName_; }
    const std::map<std::string, GUIFont*>& GetFontsByFile() const { return byFile_; }

private:
    Camera* camera_ = nullptr;
    std::map<std::string, GUIFont*, std::less<>> byName_;
    std::map<std::string, GUIFont*> byFile_;
};

}  // namespace CorvaneEngine
