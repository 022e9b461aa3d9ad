#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "framework/LevelRecord.h"
#include "framework/StageRecord.h"
#include "tools/XMLNode.h"

namespace GameFramework {

// The stages and levels of "data\levels\levels.xml": the root's children are the stages
// in order, each stage's children its levels. The parsed tree is kept for the whole run,
// since every record points at its element. The game derives its manager and makes the
// records.
class LevelManagerBase {
public:
    static constexpr char kLevelsPath[] = "data\\levels\\levels.xml";

    LevelManagerBase() = default;
    virtual ~LevelManagerBase();
    LevelManagerBase(const LevelManagerBase&) = delete;
    LevelManagerBase& operator=(const LevelManagerBase&) = delete;

    // Reads the level's resources; nothing in the base.
    virtual void LoadLevelResources(size_t stage, size_t level);
    // Parses the file and builds the tables; a missing or malformed file, or one without
    // stages, ends the game with the file error's text.
    virtual void Load();
    virtual std::unique_ptr<StageRecord> CreateStage() = 0;
    // A new level record with both indices 0.
    virtual std::unique_ptr<LevelRecord> CreatePlace() = 0;
    // Keeps the element; the level count starts at 0.
    virtual void ReadStage(StageRecord& stage, GameTools::XMLNode<char>* element);
    virtual void ReadPlace(LevelRecord& level, GameTools::XMLNode<char>* element);

    size_t GetStageCount() const { return stages_.size(); }
    StageRecord* GetStage(size_t stage) const { return stages_[stage].get(); }
    size_t GetLevelCount(size_t stage) const { return levels_[stage].size(); }
    LevelRecord* GetLevel(size_t stage, size_t level) const { return levels_[stage][level].get(); }
    GameTools::XMLNode<char>* GetTree() const { return tree_.get(); }

private:
    void BuildTables();

    std::unique_ptr<GameTools::XMLNode<char>> tree_;
    std::vector<std::unique_ptr<StageRecord>> stages_;
    std::vector<std::vector<std::unique_ptr<LevelRecord>>> levels_;
};

}  // namespace GameFramework
