#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/LevelManagerBase.h"

namespace TheGame {

// A place's position in the level list: its level (gameplay) and its index there.
struct PlacePosition {
    uint32_t level = 0;
    uint32_t place = 0;

    bool operator==(const PlacePosition& other) const { return level == other.level && place == other.place; }
};

// The game's level list: level 0 is the main game, level 1 the bonus chapter; each
// level's children are its places, named by their "place" attribute.
class LevelManager : public GameFramework::LevelManagerBase {
public:
    LevelManager() = default;

    std::unique_ptr<GameFramework::StageRecord> CreateStage() override;
    std::unique_ptr<GameFramework::LevelRecord> CreatePlace() override;
    // Nothing: the loading screen asks for a place's lists with the overload below.
    void LoadLevelResources(size_t stage, size_t level) override;

    // Appends the "file_name" of every child of the place's "resources" child, in order.
    void LoadLevelResources(PlacePosition position, std::vector<std::string>& files) const;
    // The first place of that name (case-sensitive); an unknown name is fatal.
    PlacePosition FindPlace(std::string_view name) const;
    // The place named by "start_place" of the main game's level or, with bonus, of the
    // bonus chapter's; {0, 0} without the attribute.
    PlacePosition GetStartPlace(bool bonus) const;
};

}  // namespace TheGame
