/*
 * Loads the GUI fonts when constructed and unloads the names it loaded when destroyed. A font
 * list, if present, decides names, folders and colours; otherwise each font folder found is loaded
 * under its own name. Both routes meet in one loader, which reads a folder's parameters and
 * material, or joins a new name to a font already loaded from that folder. The font objects belong
 * to the GUI's font manager, so nothing is loaded or unloaded without the GUI.
 */
#include "tools/GUIFontTool.h"

#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsFiles.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "tools/XMLParser.h"

#include <cctype>
#include <cstdlib>
#include <memory>

namespace GUITools {
namespace {

using CorvaneEngine::LogError;
using CorvaneEngine::ToWideString;
using Node = GameTools::XMLNode<char>;

// A virtual size at or below this counts as not given, as does the default of 0.
constexpr float kSmallestVirtualSize = 0.0001f;

// The values used for attributes that font.xml leaves out.
struct FontParameters {
    float size = 10.0f;
    float virtualSize = 0.0f;
    float space = 1.0f;
    float shiftRatio = 1.0f;
    float lineSpacing = 1.2f;
};

void ReadNumber(Node& root, const char* name, float& value) {
    // A missing attribute keeps the default, but text that is not a number gives 0, as atof does.
    if (const char* text = root.GetAttribute(name)) value = static_cast<float>(std::atof(text));
}

bool IsNumberCharacter(char c) {
    // Letters count so that an exponent such as "1e-3" stays in one piece. The cast is needed
    // because isalnum is undefined for negative char values.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

// Up to four numbers separated by anything that cannot be part of a number; missing ones
// are 0, alpha included.
CorvaneEngine::Color ParseFontColor(const std::string& text) {
    // "1, 0.5 0" gives 1, 0.5, 0 and alpha 0; a fifth number would be ignored.
    float values[4] = {};
    size_t count = 0;
    for (size_t i = 0; i < text.size() && count < 4;) {
        if (!IsNumberCharacter(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsNumberCharacter(text[end])) ++end;
        values[count++] = static_cast<float>(std::atof(text.substr(i, end - i).c_str()));
        i = end;
    }
    return CorvaneEngine::Color{values[0], values[1], values[2], values[3]};
}

void LogNameTaken(const std::string& name, const std::string& folder) {
    LogError(u"Font '" + ToWideString(name) + u"' is already loaded; folder '" + ToWideString(folder) +
             u"' is skipped");
}

CorvaneEngine::ShaderDescriptor ReadMaterial(const std::string& path) {
    try {
        return CorvaneEngine::ShaderDescriptor(path);
    } catch (const CorvaneEngine::Error&) {
        // Drawn untextured.
        return CorvaneEngine::ShaderDescriptor();
    }
}

}  // namespace

// Without a font manager fonts_ stays null and nothing is loaded. The list takes precedence: the
// folders are not searched when it exists, even if reading it fails.
GUIFontTool::GUIFontTool() {
    if (CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance()) fonts_ = gui->GetFontManager();
    if (fonts_ == nullptr) return;
    if (CorvaneEngine::GraphicsFileExists(kFontList)) {
        LoadFontList();
    } else {
        LoadFontFolders();
    }
}

GUIFontTool::~GUIFontTool() {
    // Once the GUI manager is gone, fonts_ must not be used. If it was null from the start,
    // loadedNames_ is empty and the loop does nothing.
    if (CorvaneEngine::GUIManager::Instance() == nullptr) return;
    for (const std::string& name : loadedNames_) fonts_->UnloadFont(name);
}

void GUIFontTool::LoadFontList() {
    std::unique_ptr<Node> root;
    try {
        root = GameTools::XMLParser().ParseFile(kFontList);
    } catch (const CorvaneEngine::FileError& error) {
        LogError(error.GetMessage());
        return;
    }
    for (size_t i = 0; i < root->GetChildCount(); ++i) {
        Node& entry = *root->GetChild(i);
        const char* name = entry.GetAttribute("name");
        const char* folder = entry.GetAttribute("font_folder");
        // An incomplete entry is logged with its index, counted from 0, and the remaining entries
        // still load.
        if (name == nullptr || folder == nullptr) {
            LogError(u"Font entry " + ToWideString(CorvaneEngine::IntToString(static_cast<int32_t>(i))) + u" of '" +
                     ToWideString(kFontList) + u"' needs \"name\" and \"font_folder\"");
            continue;
        }
        // The colour is set after a successful load, so a font that someone else loaded under this
        // name is not recoloured.
        if (!LoadFontFolder(name, folder)) continue;
        if (const char* color = entry.GetAttribute("font_color")) fonts_->GetFont(name)->color = ParseFontColor(color);
    }
}

void GUIFontTool::LoadFontFolders() {
    CorvaneEngine::FileManager* files = CorvaneEngine::FileManager::Instance();
    if (files == nullptr) return;
    std::vector<std::string> folders;
    files->ListFonts(folders);
    for (const std::string& path : folders) {
        // Keeps what follows the last backslash: "a\b" gives "b", and a path ending in a backslash
        // gives an empty name and is skipped.
        const size_t slash = path.rfind('\\');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (!name.empty()) LoadFontFolder(name, name);
    }
}

bool GUIFontTool::LoadFontFolder(const std::string& name, const std::string& folder) {
    const std::string base = std::string(kFontFolder) + folder + "\\";
    const auto loaded = loadedFolders_.find(folder);
    // The remembered font may have been unloaded or replaced since, so it is reused only if its
    // first name still gives the same object. Otherwise the folder is read again.
    if (loaded != loadedFolders_.end() && fonts_->GetFont(loaded->second.first) == loaded->second.second) {
        return ShareLoadedFolder(name, folder, base);
    }
    std::unique_ptr<Node> root;
    try {
        root = GameTools::XMLParser().ParseFile(base + "font.xml");
    } catch (const CorvaneEngine::FileError& error) {
        LogError(error.GetMessage());
        return false;
    }
    FontParameters parameters;
    ReadNumber(*root, "size", parameters.size);
    ReadNumber(*root, "virtual_size", parameters.virtualSize);
    ReadNumber(*root, "space", parameters.space);
    ReadNumber(*root, "shift_ratio", parameters.shiftRatio);
    ReadNumber(*root, "line_spacing", parameters.lineSpacing);

    const CorvaneEngine::ShaderDescriptor material = ReadMaterial(base + "font.srf");
    // Two or more frames in the first stage make it a multi-frame font; a material without stages
    // is single-frame.
    const bool multiFrame = !material.stages.empty() && material.stages[0].frameCount >= 2;
    CorvaneEngine::GUIFont* font = fonts_->LoadFont(multiFrame, name, base + "font.fnt", material);
    if (font == nullptr) {
        // The name belongs to a font this tool did not load: its values stay as they are.
        LogNameTaken(name, folder);
        return false;
    }
    // Recorded after the load succeeded, so the destructor does not unload a font this tool did
    // not load.
    loadedNames_.push_back(name);
    loadedFolders_.emplace(folder, std::make_pair(name, font));
    font->size = parameters.size;
    font->space = parameters.space;
    font->shiftRatio = parameters.shiftRatio;
    font->lineSpacing = parameters.lineSpacing;
    // The scale is the ratio of the two sizes: virtual size 20 with size 10 gives 2. Without a
    // virtual size the font keeps its own scale.
    if (parameters.virtualSize > kSmallestVirtualSize) font->virtualScale = parameters.virtualSize / parameters.size;
    return true;
}

// The folder's font is already loaded with its values: the name only joins it, without
// reading the folder's files again.
bool GUIFontTool::ShareLoadedFolder(const std::string& name, const std::string& folder, const std::string& base) {
    if (fonts_->LoadFont(false, name, base + "font.fnt", CorvaneEngine::ShaderDescriptor()) == nullptr) {
        LogNameTaken(name, folder);
        return false;
    }
    // The joined name is unloaded separately in the destructor; the folder's entry keeps the name
    // it was first loaded under.
    loadedNames_.push_back(name);
    return true;
}

}  // namespace GUITools
