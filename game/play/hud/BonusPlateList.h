#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>

#include "game/shell/PlateRecord.h"

namespace TheGame {

class ScoreState;

// The bonus plates still to be shown (oldest first) and the bonus keys already granted.
class BonusPlateList {
public:
    BonusPlateList() = default;
    virtual ~BonusPlateList() = default;

    void AddPlate(const std::string& name, const std::string& icon, uint32_t points, bool addScore,
                  const std::string& key);
    bool IsGranted(const std::string& key) const { return grantedKeys_.count(key) != 0; }
    // The oldest plate, taken off the queue; null when none waits.
    std::unique_ptr<PlateRecord> TakeNext();
    bool IsEmpty() const { return plates_.empty(); }

    void SaveTo(ScoreState& state) const;
    void LoadFrom(const ScoreState& state);

    const std::deque<std::unique_ptr<PlateRecord>>& GetPlates() const { return plates_; }
    const std::set<std::string>& GetGrantedKeys() const { return grantedKeys_; }

private:
    std::deque<std::unique_ptr<PlateRecord>> plates_;
    std::set<std::string> grantedKeys_;
};

}  // namespace TheGame
