/*
 * Fills a map of texts from XML files at construction and answers lookups from it afterwards. The
 * constructor reads either the files listed in the configuration or the single default file. Each
 * file is parsed, its root's settings are applied, and its elements are then walked recursively
 * into slash-separated keys. With several files, a later file's settings replace earlier ones,
 * while the first text under a key stays.
 */
#include "tools/GUITextTool.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsFiles.h"
#include "engine/gui/GUIManager.h"
#include "tools/XMLParser.h"

#include <clocale>
#include <cstdlib>
#include <memory>

namespace GUITools {
namespace {

using CorvaneEngine::LogError;
using CorvaneEngine::ToNarrowString;
using CorvaneEngine::ToWideString;

constexpr const char16_t* kMissingText = u"***";

}  // namespace

GUITextTool::GUITextTool() {
    // The default file is read only when the configuration file does not exist; a configuration
    // that cannot be read does not fall back to it.
    if (CorvaneEngine::GraphicsFileExists(kConfigFile)) {
        LoadConfig();
    } else {
        LoadTextFile(kDefaultTextFile);
    }
    // GetText returns references, so its two fallback answers are kept as members that outlive the
    // call.
    emptyText_.clear();
    missingText_ = kMissingText;
}

GUITextTool::~GUITextTool() = default;

void GUITextTool::LoadConfig() {
    std::unique_ptr<GameTools::XMLNode<char>> root;
    try {
        root = GameTools::XMLParser().ParseFile(kConfigFile);
    } catch (const CorvaneEngine::FileError& error) {
        LogError(error.GetMessage());
        return;
    }
    for (size_t i = 0; i < root->GetChildCount(); ++i) {
        const char* fileName = root->GetChild(i)->GetAttribute("file_name");
        if (fileName == nullptr || *fileName == '\0') continue;
        LoadTextFile(std::string(kTextFolder) + fileName);
    }
}

void GUITextTool::LoadTextFile(const std::string& path) {
    std::unique_ptr<Node> root;
    try {
        root = GameTools::XMLParser().ParseFileWide(path);
    } catch (const CorvaneEngine::FileError& error) {
        LogError(error.GetMessage());
    }
    // After a caught error the root is still null, so an unreadable file logs this line as well as
    // its own error.
    if (root == nullptr) {
        LogError(u"Root node not found in '" + ToWideString(path) + u"' format");
        return;
    }
    ApplySettings(*root);
    // The root starts with an empty key, so its name is in no key: a "play" element inside "menu"
    // is filed as "menu/play".
    AddTexts(*root, std::string());
}

void GUITextTool::ApplySettings(Node& root) {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (Node* input = root.FindChild("input_letters")) {
        if (const char16_t* letters = input->GetAttribute("letters")) {
            if (gui != nullptr) gui->SetInputLetters(letters);
        } else {
            LogError(u"(GUITextTool::GUITextTool): Letters for input not found");
        }
    } else {
        LogError(u"(GUITextTool::GUITextTool): Input letters node not found");
    }
    // This node is optional: its absence is silent, while a node without letters is logged.
    if (Node* noBreak = root.FindChild("no_break_lines_letters")) {
        if (const char16_t* letters = noBreak->GetAttribute("letters")) {
            if (gui != nullptr) gui->SetNoBreakLetters(letters);
        } else {
            LogError(u"(GUITextTool::GUITextTool): No break lines letters not found");
        }
    }
    const char16_t* language = root.GetAttribute("language");
    const std::string locale = language != nullptr ? ToNarrowString(language) : std::string();
    // An empty name must not reach setlocale, which would take it as a request for the
    // environment's locale.
    if (!locale.empty()) {
        // A name the C library does not know leaves the locale as it was.
        std::setlocale(LC_CTYPE, locale.c_str());
        // Only character classification and collation change; LC_NUMERIC keeps its decimal point
        // for number parsing and printing.
        std::setlocale(LC_COLLATE, locale.c_str());
    } else {
        LogError(u"(GUITextTool::GUITextTool): Unknown language");
    }
    if (const char16_t* hardLineBreak = root.GetAttribute("hard_line_break")) {
        // Any non-zero number turns the rule on, and text that is not a number counts as 0.
        // Without the attribute the earlier value stays.
        hardLineBreak_ = std::atoi(ToNarrowString(hardLineBreak).c_str()) != 0;
        if (gui != nullptr) gui->SetHardLineBreak(hardLineBreak_);
    }
}

void GUITextTool::AddTexts(const Node& node, const std::string& key) {
    // The first text filed under a key stays, across files too.
    if (!key.empty() && node.GetText() != nullptr) texts_.emplace(key, node.GetText());
    for (size_t i = 0; i < node.GetChildCount(); ++i) {
        const Node& child = *node.GetChild(i);
        // Pieces of text are nameless children; only elements file texts.
        if (child.GetName().empty()) continue;
        AddTexts(child, key.empty() ? child.GetName() : key + "/" + child.GetName());
    }
}

const std::u16string& GUITextTool::GetText(const std::string& key) const {
    if (key.empty()) return emptyText_;
    const auto found = texts_.find(key);
    if (found != texts_.end()) return found->second;
    LogError(u"(GUITextTool::GetText): There is no '" + ToWideString(key) + u"' text");
    return missingText_;
}

void GUITextTool::GetTextKeys(const std::string& prefix, std::vector<std::string>& keys) const {
    if (prefix.empty()) return;
    // The slash keeps "menu" from also matching keys such as "menu2/play"; the key "menu" itself
    // is not listed either.
    const std::string folder = prefix.back() == '/' ? prefix : prefix + "/";
    // The map is sorted, so keys sharing the prefix lie together and the first mismatch ends the
    // search. For "menu", the key "menu/play/title" is appended as "play/title".
    for (auto entry = texts_.lower_bound(folder); entry != texts_.end(); ++entry) {
        if (entry->first.compare(0, folder.size(), folder) != 0) break;
        keys.push_back(entry->first.substr(folder.size()));
    }
}

}  // namespace GUITools
