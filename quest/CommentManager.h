#pragma once

#include <string>

namespace GUITools {
class GUITextTool;
}

namespace Ostrel {

// The hero's comments: one text at random among the texts filed under a key path.
class CommentManager {
public:
    explicit CommentManager(const GUITools::GUITextTool* texts);
    virtual ~CommentManager();
    CommentManager(const CommentManager&) = delete;
    CommentManager& operator=(const CommentManager&) = delete;

    // Draws once from the engine's random generator. A path without texts is fatal.
    // Paths are given without a trailing "/".
    std::u16string GetRandomText(const std::string& path) const;
    bool HasTexts(const std::string& path) const;

private:
    const GUITools::GUITextTool* texts_;
};

}  // namespace Ostrel
