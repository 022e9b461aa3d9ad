/*
 * Keeps the game's own progress in a block placed ahead of the quest profile's data and names the
 * scene state files after the gameplay being played. A save goes through WriteHeader, which
 * synchronises the cross-gameplay variables, writes the block and then hands over to the base; a
 * load takes the same path through ReadHeader without the synchronising step. WriteGameBlock and
 * ReadGameBlock must list the same fields in the same order, since nothing written here marks
 * where one field ends and the next begins.
 */
#include "game/shell/Profile.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "engine/core/StringUtils.h"
#include "engine/core/WideShortString.h"
#include "game/shell/CrossGameplayVariables.h"
#include "game/shell/ExtrasPuzzleCollectorState.h"
#include "game/shell/ExtrasPuzzleState.h"
#include "game/shell/ScoreState.h"
#include "quest/saves/AchievementManager.h"
#include "scene/SceneBlockFields.h"
#include "scene/SceneVariableManager.h"

namespace TheGame {
namespace {

struct AchievementTarget {
    const char* name;
    int32_t target;
};

// The array length is fixed by kAchievementCount: a row too many does not compile, while a row too
// few leaves a null name and a target of 0 that Reset would still register.
constexpr AchievementTarget kAchievements[Profile::kAchievementCount] = {
    {"achievment_01", -1}, {"achievment_02", 24}, {"achievment_03", -1}, {"achievment_04", 33},
    {"achievment_05", 27}, {"achievment_06", 14}, {"achievment_07", 36}, {"achievment_08", -1},
    {"achievment_09", -1}, {"achievment_10", -1}, {"achievment_11", -1}, {"achievment_12", -1},
};

}  // namespace

// The three states are allocated here and never replaced, so the getters can dereference them
// without a check.
Profile::Profile(std::u16string userFolder, int mode, std::u16string_view name, bool restore)
    : ProfileHOG(std::move(userFolder), mode, name, restore),
      scoreState_(std::make_unique<ScoreState>()),
      collection_(std::make_unique<ExtrasPuzzle::CollectorState>()),
      layout_(std::make_unique<ExtrasPuzzle::State>()) {}

// Close has to run in this destructor: once it ends, the members are destroyed and virtual calls
// resolve to ProfileHOG, so a WriteHeader made from there would leave out the game block.
Profile::~Profile() { Close(); }

void Profile::Reset(bool all) {
    ProfileHOG::Reset(all);
    for (const AchievementTarget& achievement : kAchievements) {
        GetAchievementManager().AddAchievement(achievement.name, achievement.target);
    }
    difficulty_.SetDefaults();
    scoreState_->Clear();
}

void Profile::WriteHeader(CorvaneEngine::FileBinary& file) {
    SyncCrossGameplayVariables();
    WriteGameBlock(file);
    ProfileHOG::WriteHeader(file);
}

void Profile::ReadHeader(CorvaneEngine::FileBinary& file) {
    ReadGameBlock(file);
    ProfileHOG::ReadHeader(file);
}

void Profile::WriteGameBlock(CorvaneEngine::FileBinary& file) const {
    difficulty_.Save(file);
    // The signed score is stored as its bit pattern: -1 goes out as 4294967295 and the cast in
    // ReadGameBlock turns it back into -1.
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(totalScore_));
    scoreState_->Save(file);
    collection_->Save(file);
    layout_->Save(file);
    file.WriteShortString(keptText_);
    GameFramework::WriteWideString(file, secondName_);
    SceneTools::WriteFlag(file, keptFlag_);
    SceneTools::WriteFlag(file, gameCompleted_);
}

// Each field is replaced as soon as it is read, so when a later one throws, those before it
// already hold the file's values.
void Profile::ReadGameBlock(CorvaneEngine::FileBinary& file) {
    difficulty_.Load(file);
    totalScore_ = static_cast<int32_t>(CorvaneEngine::ReadU32(file));
    scoreState_->Load(file);
    collection_->Load(file);
    layout_->Load(file);
    file.ReadShortString(keptText_);
    GameFramework::ReadWideString(file, secondName_);
    file.ReadBool(keptFlag_);
    file.ReadBool(gameCompleted_);
}

// The marker lives in the active gameplay's own store, so each gameplay has its own first
// synchronisation. If the main game is saved first and the bonus chapter later, the bonus
// chapter's first save overwrites its listed variables with the main game's, and its following
// saves push them back the other way.
void Profile::SyncCrossGameplayVariables() {
    const bool bonus = GetGameplayType() == kBonusChapter;
    SceneTools::SceneVariableManager& active = (bonus ? GetBonusGameState() : GetMainGameState()).GetVariables();
    SceneTools::SceneVariableManager& other = (bonus ? GetMainGameState() : GetBonusGameState()).GetVariables();
    const bool firstSync = active.GetVariable(kCrossGameplayInitVariable).empty();
    if (firstSync) active.SetVariable(kCrossGameplayInitVariable, "1");
    const std::vector<std::string> names = CrossGameplayVariables::Load();
    if (firstSync) {
        CrossGameplayVariables::Copy(names, other, active);
    } else {
        CrossGameplayVariables::Copy(names, active, other);
    }
}

std::u16string Profile::GetUIStateName() const {
    return GetGameplayType() == kBonusChapter ? u"_ui_ce.ffs" : u"_ui_se.ffs";
}

// For the list "box" and index 2 the result is "box_gld_ce_2.ffs" in the bonus chapter and
// "box_gdl_se_2.ffs" otherwise. Saving and loading both build the name here; changing an infix
// would leave states saved under the old name unfound.
std::u16string Profile::GetGameLogicStateName(std::string_view listName, uint32_t index) const {
    const char* infix = GetGameplayType() == kBonusChapter ? "_gld_ce_" : "_gdl_se_";
    return CorvaneEngine::ToWideString(std::string(listName) + infix + std::to_string(index) + ".ffs");
}

void Profile::SaveUIState(SceneTools::ScenePlayer* scene) { SaveSceneState(scene, GetUIStateName()); }

void Profile::LoadUIState(SceneTools::ScenePlayer* scene) { LoadSceneState(scene, GetUIStateName()); }

void Profile::SaveGameLogicState(std::string_view listName, SceneTools::ScenePlayer* scene, uint32_t index) {
    SaveSceneState(scene, GetGameLogicStateName(listName, index));
}

void Profile::LoadGameLogicState(std::string_view listName, SceneTools::ScenePlayer* scene, uint32_t index) {
    LoadSceneState(scene, GetGameLogicStateName(listName, index));
}

}  // namespace TheGame
