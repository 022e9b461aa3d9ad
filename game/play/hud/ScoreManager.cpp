/*
 * Loads the score table and the pop-up displacement once, at construction, then serves look-ups
 * and keeps two running byte counts, one for table items and one for awarded ids. DefineItem and
 * AddName adjust the counts by the difference, while loading and restoring count from scratch.
 * Nothing here refuses an entry for its size, so a caller that keeps a bound must ask for the size
 * before adding.
 */
#include "game/play/hud/ScoreManager.h"

#include <cstdlib>
#include <memory>
#include <sstream>

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "game/shell/ScoreState.h"
#include "tools/XMLParser.h"

namespace TheGame {

namespace {

// A file that cannot be read or parsed ends the game with the reader's message.
std::unique_ptr<GameTools::XMLNode<char>> ParseOrEnd(const char* fileName) {
    // No node is returned after the catch, so this relies on RaiseFatalError not returning.
    try {
        return GameTools::XMLParser().ParseFile(fileName);
    } catch (const CorvaneEngine::FileError& error) {
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
}

template <typename Visit>
void ForEachElementChild(GameTools::XMLNode<char>& parent, Visit visit) {
    for (size_t i = 0; i < parent.GetChildCount(); ++i) {
        GameTools::XMLNode<char>* child = parent.GetChild(i);
        // Nodes with an empty name are passed over, so visitors can rely on a named element.
        if (!child->GetName().empty()) visit(*child);
    }
}

std::string AttributeOrEmpty(GameTools::XMLNode<char>& element, std::string_view name) {
    const char* value = element.GetAttribute(name);
    return value != nullptr ? value : "";
}

// Reading stops at the first character that is no digit: "25 pts" gives 25 and "abc" gives 0. "-1"
// wraps to all bits set, which equals ScoreItem::kNoPoints.
uint32_t ReadUnsigned(const std::string& text) {
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// Only a non-zero number is true; a word such as "true" has no digits and reads as false.
bool ReadFlag(const std::string& text) { return std::atoi(text.c_str()) != 0; }

ScoreItem ReadItem(GameTools::XMLNode<char>& element) {
    ScoreItem item;
    item.isPlate = element.GetName() == "plate";
    // A missing attribute keeps kNoPoints, whereas an empty one reads as 0 points.
    if (const char* points = element.GetAttribute("points")) item.points = ReadUnsigned(points);
    if (item.isPlate) item.iconName = AttributeOrEmpty(element, "icon_name");
    if (const char* addScore = element.GetAttribute("add_score")) item.addScore = ReadFlag(addScore);
    return item;
}

}  // namespace

ScoreManager::ScoreManager() {
    LoadItems();
    LoadSettings();
}

const ScoreItem& ScoreManager::GetItem(const std::string& name) const {
    const auto found = items_.find(name);
    if (found == items_.end()) {
        CorvaneEngine::RaiseFatalError(u"ScoreManager:: score.xml does not contain item: " +
                                       CorvaneEngine::ToWideString(name));
    }
    return found->second;
}

void ScoreManager::DefineItem(const std::string& name, const std::string& points, const std::string& kind,
                              const std::string& icon, const std::string& addScore) {
    // The size must be worked out before try_emplace adds the name, or a new item would pass for
    // an existing one and its fixed cost and name would go uncounted. A new "gem" with icon "star"
    // adds 128 + 3 + 4 = 135.
    itemBytes_ = GetItemBytesAfterDefining(name, icon);
    auto [entry, added] = items_.try_emplace(name);
    ScoreItem& item = entry->second;
    // This replaces the defaults of ScoreItem, so an item defined by script starts at 0 points and
    // not at kNoPoints.
    if (added) item = ScoreItem{.isPlate = true, .points = 0, .iconName = {}, .addScore = true};
    if (!points.empty()) item.points = ReadUnsigned(points);
    if (!kind.empty()) item.isPlate = kind == "plate";
    if (!icon.empty()) item.iconName = icon;
    if (!addScore.empty()) item.addScore = ReadFlag(addScore);
}

size_t ScoreManager::GetItemBytesAfterDefining(const std::string& name, const std::string& icon) const {
    const auto found = items_.find(name);
    if (found == items_.end()) return itemBytes_ + kItemCost + name.size() + icon.size();
    if (icon.empty()) return itemBytes_;
    // The old icon is already in the count, so the subtraction cannot go below zero. Replacing
    // "star" with "ruby2" adds 1.
    return itemBytes_ - found->second.iconName.size() + icon.size();
}

void ScoreManager::RestoreNames(const ScoreState& state) {
    names_ = state.GetNames();
    heldBytes_ = 0;
    for (const std::string& id : names_) heldBytes_ += HeldBytesOf(id);
}

void ScoreManager::AddName(const std::string& id) {
    // A repeated id is not inserted and so not counted again; a new "abc" adds 128 + 3 = 131.
    if (names_.insert(id).second) heldBytes_ += HeldBytesOf(id);
}

void ScoreManager::LoadItems() {
    const std::unique_ptr<GameTools::XMLNode<char>> root = ParseOrEnd(kScoreFile);
    ForEachElementChild(*root, [this](GameTools::XMLNode<char>& element) {
        items_[AttributeOrEmpty(element, "name")] = ReadItem(element);
    });
    // Counting waits for the finished table, since an element that replaces an earlier one of its
    // name must count once.
    itemBytes_ = 0;
    for (const auto& [name, item] : items_) itemBytes_ += HeldBytesOf(name, item);
}

void ScoreManager::LoadSettings() {
    const std::unique_ptr<GameTools::XMLNode<char>> root = ParseOrEnd(kSettingsFile);
    ForEachElementChild(*root, [this](GameTools::XMLNode<char>& element) {
        if (element.GetName() != "popup_displacement") return;
        const char* value = element.GetAttribute("value");
        if (value == nullptr) {
            CorvaneEngine::RaiseFatalError(
                u"ScoreManager:LoadSettings(): score_settings.xml : 'popup_displacement' node has no 'value' "
                u"attribute");
        }
        // Clearing first keeps a repeated element from inheriting the y of the one before: a later
        // "12" sets x to 12 and leaves y at its default.
        popupDisplacement_ = {};
        std::istringstream numbers(value);
        numbers >> popupDisplacement_.x;
        if (numbers) numbers >> popupDisplacement_.y;
    });
}

}  // namespace TheGame
