#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/core/Vector2.h"
#include "game/play/hud/ScoreItem.h"

namespace TheGame {

class ScoreState;

// The score table of "data\score_system\score.xml" (one item per child of the root, by its
// "name"; a later element of a name replaces the earlier one) and the pop-up displacement
// of "data\score_system\score_settings.xml". A file that cannot be read or parsed ends the
// game, as does a "popup_displacement" element without "value".
class ScoreManager {
public:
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
    void RestoreNames(const ScoreState& state);

    const std::map<std::string, ScoreItem>& GetItems() const { return items_; }
    std::set<std::string>& GetNames() { return names_; }
    const std::set<std::string>& GetNames() const { return names_; }
    const CorvaneEngine::Vector2& GetPopupDisplacement() const { return popupDisplacement_; }

private:
    void LoadItems();
    void LoadSettings();

    std::set<std::string> names_;
    std::map<std::string, ScoreItem> items_;
    CorvaneEngine::Vector2 popupDisplacement_;
};

}  // namespace TheGame
