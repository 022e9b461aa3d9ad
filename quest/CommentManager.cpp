/*
 * Picks texts by listing the keys filed under a path in the text tool.
 */
#include "quest/CommentManager.h"

#include <vector>

#include "engine/core/Random.h"
#include "quest/QuestLog.h"
#include "tools/GUITextTool.h"

namespace Ostrel {

CommentManager::CommentManager(const GUITools::GUITextTool* texts) : texts_(texts) {}

CommentManager::~CommentManager() = default;

std::u16string CommentManager::GetRandomText(const std::string& path) const {
    std::vector<std::string> keys;
    texts_->GetTextKeys(path, keys);
    // Checked before the draw, so the generator gets a bound of at least 1 and the index has a key
    // to select.
    if (keys.empty()) RaiseQuestFatalError("Can't find random texts at '" + path + "'!");
    const uint32_t index = CorvaneEngine::Random(static_cast<uint32_t>(keys.size()));
    return texts_->GetText(path + "/" + keys[index]);
}

// Same lookup without a draw, so asking first leaves the random sequence untouched.
bool CommentManager::HasTexts(const std::string& path) const {
    std::vector<std::string> keys;
    texts_->GetTextKeys(path, keys);
    return !keys.empty();
}

}  // namespace Ostrel
