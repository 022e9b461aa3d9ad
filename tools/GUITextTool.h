#pragma once

#include "tools/XMLNode.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace GUITools {

// The text database: every text shown to the player, filed under slash-separated keys
// read from the text files of "data\texts\". Loading a text file also sets the GUI's input
// and no-break letters, the labels' hard-line-break rule and the C library locale.
class GUITextTool {
public:
    static constexpr const char* kConfigFile = "data\\texts\\texts_config.xml";
    static constexpr const char* kDefaultTextFile = "data\\texts\\texts.xml";
    static constexpr const char* kTextFolder = "data\\texts\\";

    GUITextTool();
    virtual ~GUITextTool();
    GUITextTool(const GUITextTool&) = delete;
    GUITextTool& operator=(const GUITextTool&) = delete;

    // The empty text for an empty key; "***" (and an error line) for a key without a text.
    const std::u16string& GetText(const std::string& key) const;
    // Whether the database holds the key; nothing is logged.
    bool HasText(const std::string& key) const { return texts_.find(key) != texts_.end(); }
    // Appends every key under the prefix (a slash is added to it when missing), without
    // the prefix, in key order. An empty prefix appends nothing.
    void GetTextKeys(const std::string& prefix, std::vector<std::string>& keys) const;

    bool GetHardLineBreak() const { return hardLineBreak_; }
    const std::map<std::string, std::u16string>& GetTexts() const { return texts_; }

private:
    using Node = GameTools::XMLNode<char16_t>;

    void LoadConfig();
    void LoadTextFile(const std::string& path);
    void ApplySettings(Node& root);
    void AddTexts(const Node& node, const std::string& key);

    std::map<std::string, std::u16string> texts_;
    std::u16string emptyText_;
    std::u16string missingText_;
    bool hardLineBreak_ = false;
};

}  // namespace GUITools
