#include "game/play/hud/BonusPlateList.h"

#include "game/shell/ScoreState.h"

namespace TheGame {

void BonusPlateList::AddPlate(const std::string& name, const std::string& icon, uint32_t points, bool addScore,
                              const std::string& key) {
    plates_.push_back(std::make_unique<PlateRecord>(PlateRecord{icon, points, name, addScore}));
    grantedKeys_.insert(key);
}

std::unique_ptr<PlateRecord> BonusPlateList::TakeNext() {
    if (plates_.empty()) return nullptr;
    std::unique_ptr<PlateRecord> oldest = std::move(plates_.front());
    plates_.pop_front();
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
    for (const PlateRecord& plate : state.GetPlates()) plates_.push_back(std::make_unique<PlateRecord>(plate));
    grantedKeys_ = state.GetGrantedKeys();
}

}  // namespace TheGame
