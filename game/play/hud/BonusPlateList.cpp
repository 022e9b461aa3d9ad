/*
 * Keeps a first-in, first-out queue of bonus plates beside a set of granted keys, with a running
 * byte count over both. Adding raises the count, taking a plate lowers it by that plate's share,
 * and loading rebuilds it from the restored entries. Keys outlive their plates, so their share
 * stays.
 */
#include "game/play/hud/BonusPlateList.h"

#include "game/shell/ScoreState.h"

namespace TheGame {

void BonusPlateList::AddPlate(const std::string& name, const std::string& icon, uint32_t points, bool addScore,
                              const std::string& key) {
    // Counted before the key is inserted, as a key already in the set costs nothing. A 5-byte
    // name, 10-byte icon and new 4-byte key add 143 + 132 = 275.
    heldBytes_ = GetHeldBytesAfterAdding(name, icon, key);
    plates_.push_back(std::make_unique<PlateRecord>(PlateRecord{icon, points, name, addScore}));
    grantedKeys_.insert(key);
}

size_t BonusPlateList::GetHeldBytesAfterAdding(const std::string& name, const std::string& icon,
                                               const std::string& key) const {
    const size_t keyBytes = grantedKeys_.count(key) != 0 ? 0 : HeldBytesOfKey(key);
    return heldBytes_ + HeldBytesOf(name, icon) + keyBytes;
}

std::unique_ptr<PlateRecord> BonusPlateList::TakeNext() {
    if (plates_.empty()) return nullptr;
    std::unique_ptr<PlateRecord> oldest = std::move(plates_.front());
    plates_.pop_front();
    heldBytes_ -= HeldBytesOf(oldest->name, oldest->icon);
    return oldest;
}

void BonusPlateList::SaveTo(ScoreState& state) const {
    std::vector<PlateRecord>& saved = state.GetPlates();
    saved.clear();
    for (const auto& plate : plates_) saved.push_back(*plate);
    state.GetGrantedKeys() = grantedKeys_;
}

void BonusPlateList::LoadFrom(const ScoreState& state) {
    plates_.clear();
    // The count is not saved, so it is summed anew.
    heldBytes_ = 0;
    for (const PlateRecord& plate : state.GetPlates()) {
        plates_.push_back(std::make_unique<PlateRecord>(plate));
        heldBytes_ += HeldBytesOf(plate.name, plate.icon);
    }
    grantedKeys_ = state.GetGrantedKeys();
    for (const std::string& key : grantedKeys_) heldBytes_ += HeldBytesOfKey(key);
}

}  // namespace TheGame
