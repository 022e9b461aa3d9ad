#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Vector2.h"
#include "game/play/hud/ScoreItem.h"

namespace TheGame {

class ScoreState;

// The score table of "data\score_system\score.xml" (one item per child of the root, by its
// "name"; a later element of a name replaces the earlier one) and the pop-up displacement
// of "data\score_system\score_settings.xml". A file that cannot be read or parsed ends the
// game, as does a "popup_displacement" element without "value".
//
// The ids of the bonuses already awarded are saved with the profile; the manager counts what
// they hold in bytes (each id and a fixed cost for its bookkeeping), so that the game logic
// can keep them within the bound on what scripts keep. It counts the items of the table the
// same way (each name and icon and a fixed cost), since scripts can define items without end.
class ScoreManager {
public:
    // The counted bookkeeping of an awarded id besides its text.
    static constexpr size_t kNameCost = 128;
    // The counted bookkeeping of an item besides its name and icon.
    static constexpr size_t kItemCost = 128;

    static constexpr const char* kScoreFile = "data\\score_system\\score.xml";
    static constexpr const char* kSettingsFile = "data\\score_system\\score_settings.xml";

    ScoreManager();
    virtual ~ScoreManager() = default;

    // A name the table lacks ends the game.
    const ScoreItem& GetItem(const std::string& name) const;
    bool HasItem(const std::string& name) const { return items_.count(name) != 0; }
    // Adds the item when missing (a plate of 0 points); every non-empty text sets one field.
    void DefineItem(const std::string& name, const std::string& points, const std::string& kind,
                    const std::string& icon, const std::string& addScore);
    size_t GetItemBytes() const { return itemBytes_; }
    // What GetItemBytes would give after DefineItem with the name and icon.
    size_t GetItemBytesAfterDefining(const std::string& name, const std::string& icon) const;
    void RestoreNames(const ScoreState& state);

    bool HasName(const std::string& id) const { return names_.count(id) != 0; }
    void AddName(const std::string& id);
    static size_t HeldBytesOf(std::string_view id) { return kNameCost + id.size(); }
    size_t GetHeldBytes() const { return heldBytes_; }

    const std::map<std::string, ScoreItem>& GetItems() const { return items_; }
    const std::set<std::string>& GetNames() const { return names_; }
    const CorvaneEngine::Vector2& GetPopupDisplacement() const { return popupDisplacement_; }

private:
    static size_t HeldBytesOf(const std::string& name, const ScoreItem& item) {
        return kItemCost + name.size() + item.iconName.size();
    }
    void LoadItems();
    void LoadSettings();

    std::set<std::string> names_;
    size_t heldBytes_ = 0;
    std::map<std::string, ScoreItem> items_;
    size_t itemBytes_ = 0;
    CorvaneEngine::Vector2 popupDisplacement_;
};

}  // namespace TheGame
