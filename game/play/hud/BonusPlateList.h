#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>

#include "game/shell/PlateRecord.h"

namespace TheGame {

class ScoreState;

// The bonus plates still to be shown (oldest first) and the bonus keys already granted. Both
// are saved with the profile; the list counts what they hold in bytes (each text and a fixed
// cost for the bookkeeping of each plate and key), so that the game logic can keep them within
// the bound on what scripts keep.
class BonusPlateList {
public:
    // The counted bookkeeping of a plate or a key besides its texts.
    static constexpr size_t kEntryCost = 128;

    BonusPlateList() = default;
    virtual ~BonusPlateList() = default;

    void AddPlate(const std::string& name, const std::string& icon, uint32_t points, bool addScore,
                  const std::string& key);
    bool IsGranted(const std::string& key) const { return grantedKeys_.count(key) != 0; }
    // The oldest plate, taken off the queue; null when none waits.
    std::unique_ptr<PlateRecord> TakeNext();
    bool IsEmpty() const { return plates_.empty(); }

    size_t GetHeldBytes() const { return heldBytes_; }
    // What GetHeldBytes would give after AddPlate with these texts.
    size_t GetHeldBytesAfterAdding(const std::string& name, const std::string& icon, const std::string& key) const;

    void SaveTo(ScoreState& state) const;
    void LoadFrom(const ScoreState& state);

    const std::deque<std::unique_ptr<PlateRecord>>& GetPlates() const { return plates_; }
    const std::set<std::string>& GetGrantedKeys() const { return grantedKeys_; }

private:
    static size_t HeldBytesOf(const std::string& name, const std::string& icon) {
        return kEntryCost + name.size() + icon.size();
    }
    static size_t HeldBytesOfKey(const std::string& key) { return kEntryCost + key.size(); }

    std::deque<std::unique_ptr<PlateRecord>> plates_;
    std::set<std::string> grantedKeys_;
    size_t heldBytes_ = 0;
};

}  // namespace TheGame
