/*
 * Shares one font among several names through two maps, one by name and one by file, whose entries
 * point at the same objects and which a load fills together.
 */
#include "engine/gui/GUIFontManager.h"

#include "engine/gui/GUIFont.h"

namespace CorvaneEngine {

GUIFontManager::GUIFontManager(Camera* camera) : camera_(camera) {}

GUIFontManager::~GUIFontManager() {
    // Walking the file map deletes a shared font once; the name map may hold its pointer several
    // times.
    for (auto& [file, font] : byFile_) delete font;
}

GUIFont* GUIFontManager::LoadFont(bool multiFrame, const std::string& name, const std::string& file,
                                  const ShaderDescriptor& descriptor) {
    if (byName_.count(name) != 0) return nullptr;
    // The reference points into the map, where a new file gets a null entry to fill. A known file
    // keeps its first font, and descriptor and multiFrame go unused.
    GUIFont*& font = byFile_[file];
    if (font == nullptr) font = new GUIFont(descriptor, multiFrame, camera_, file);
    byName_[name] = font;
    return font;
}

void GUIFontManager::UnloadFont(const std::string& name) {
    const auto named = byName_.find(name);
    if (named == byName_.end()) return;
    GUIFont* font = named->second;
    byName_.erase(named);
    for (const auto& [other, shared] : byName_) {
        if (shared == font) return;
    }
    for (auto filed = byFile_.begin(); filed != byFile_.end(); ++filed) {
        if (filed->second != font) continue;
        byFile_.erase(filed);
        break;
    }
    delete font;
}

GUIFont* GUIFontManager::GetFont(std::string_view name) const {
    if (name.empty()) return nullptr;
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

}  // namespace CorvaneEngine
