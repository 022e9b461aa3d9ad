/*
 * Turns the level file into tables of records that point into the parsed tree. Load drops the old
 * tables, parses the file and hands over to BuildTables, which gets each record from the derived
 * class, sets its indices and passes its element to ReadStage or ReadPlace. The element pointers
 * do not own anything, so they are good only while the tree lives.
 */
#include "framework/LevelManagerBase.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "tools/XMLParser.h"

namespace GameFramework {

namespace {

constexpr char16_t kFormatError[] = u"Incorrect \"data\\levels\\levels.xml\" file format";

}  // namespace

LevelManagerBase::~LevelManagerBase() {
    // Records point into the tree: they go first.
    levels_.clear();
    stages_.clear();
    tree_.reset();
}

void LevelManagerBase::LoadLevelResources(size_t, size_t) {}

void LevelManagerBase::ReadStage(StageRecord& stage, GameTools::XMLNode<char>* element) {
    stage.element = element;
    stage.levelCount = 0;
}

void LevelManagerBase::ReadPlace(LevelRecord& level, GameTools::XMLNode<char>* element) { level.element = element; }

void LevelManagerBase::Load() {
    levels_.clear();
    stages_.clear();
    tree_.reset();
    try {
        tree_ = GameTools::XMLParser().ParseFile(kLevelsPath);
        // A file without stages leaves the game nothing to play.
        if (!tree_ || tree_->GetChildCount() == 0) throw CorvaneEngine::FileError(kFormatError);
        // Inside the try, so a FileError thrown by a derived class's reading also becomes the
        // fatal error; exceptions of other types leave Load.
        BuildTables();
    } catch (const CorvaneEngine::FileError& error) {
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
}

void LevelManagerBase::BuildTables() {
    const size_t stageCount = tree_->GetChildCount();
    stages_.resize(stageCount);
    levels_.resize(stageCount);
    uint32_t levelTotal = 0;
    for (size_t i = 0; i < stageCount; ++i) {
        stages_[i] = CreateStage();
        StageRecord& stage = *stages_[i];
        stage.index = static_cast<uint32_t>(i);
        GameTools::XMLNode<char>* stageElement = tree_->GetChild(i);
        ReadStage(stage, stageElement);
        const size_t levelCount = stageElement->GetChildCount();
        // Stored after ReadStage, because the base version sets the count to 0 and would wipe it.
        stage.levelCount = static_cast<uint32_t>(levelCount);
        levels_[i].resize(levelCount);
        for (size_t j = 0; j < levelCount; ++j) {
            levels_[i][j] = CreatePlace();
            LevelRecord& level = *levels_[i][j];
            level.stageIndex = static_cast<uint32_t>(i);
            level.levelIndex = static_cast<uint32_t>(j);
            // The indices are set by now, so an override can rely on them.
            ReadPlace(level, stageElement->GetChild(j));
        }
        // Stages with 3 and 5 levels are logged as 2 stages with 8 levels.
        levelTotal += static_cast<uint32_t>(levelCount);
    }
    CorvaneEngine::LogMessage(u"Level Manager: Found " +
                              CorvaneEngine::UIntToWString(static_cast<uint32_t>(stageCount)) + u" stages with " +
                              CorvaneEngine::UIntToWString(levelTotal) + u" levels...\n");
}

}  // namespace GameFramework
