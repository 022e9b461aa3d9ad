/*
 * Answers questions about the level list from the XML elements attached to the base class's
 * records. A place is addressed by a level index and a place index within that level. FindPlace
 * turns a name into such a position, GetStartPlace uses it for the start of either gameplay, and
 * LoadLevelResources collects the resource files of a position.
 */
#include "game/shell/LevelManager.h"

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"

namespace TheGame {

namespace {

constexpr size_t kMainGameLevel = 0;
constexpr size_t kBonusChapterLevel = 1;

}  // namespace

std::unique_ptr<GameFramework::StageRecord> LevelManager::CreateStage() {
    return std::make_unique<GameFramework::StageRecord>();
}

std::unique_ptr<GameFramework::LevelRecord> LevelManager::CreatePlace() {
    return std::make_unique<GameFramework::LevelRecord>();
}

void LevelManager::LoadLevelResources(size_t, size_t) {}

// A "resources" entry without "file_name" names no list and is skipped.
void LevelManager::LoadLevelResources(PlacePosition position, std::vector<std::string>& files) const {
    // A position outside the list adds nothing, and entries already in the vector are kept.
    if (position.level >= GetStageCount() || position.place >= GetLevelCount(position.level)) return;
    GameTools::XMLNode<char>* place = GetLevel(position.level, position.place)->element;
    GameTools::XMLNode<char>* resources = place != nullptr ? place->FindChild("resources") : nullptr;
    if (resources == nullptr) return;
    for (size_t i = 0; i < resources->GetChildCount(); ++i) {
        if (const char* file = resources->GetChild(i)->GetAttribute("file_name")) files.emplace_back(file);
    }
}

PlacePosition LevelManager::FindPlace(std::string_view name) const {
    for (size_t level = 0; level < GetStageCount(); ++level) {
        for (size_t place = 0; place < GetLevelCount(level); ++place) {
            GameTools::XMLNode<char>* element = GetLevel(level, place)->element;
            const char* placeName = element != nullptr ? element->GetAttribute("place") : nullptr;
            // The search goes level by level, so if a name occurs twice the earlier place wins.
            if (placeName != nullptr && name == placeName) {
                return {static_cast<uint32_t>(level), static_cast<uint32_t>(place)};
            }
        }
    }
    CorvaneEngine::RaiseFatalError(u"Can't find level by place name '" +
                                   CorvaneEngine::ToWideString(std::string(name)) + u"'!");
}

// A list without a bonus chapter starts it where the main game starts by default.
PlacePosition LevelManager::GetStartPlace(bool bonus) const {
    const size_t level = bonus ? kBonusChapterLevel : kMainGameLevel;
    if (level >= GetStageCount()) return {};
    GameTools::XMLNode<char>* element = GetStage(level)->element;
    const char* startPlace = element != nullptr ? element->GetAttribute("start_place") : nullptr;
    // Without the attribute the default position is returned, while a name that matches no place
    // ends in FindPlace's fatal error.
    if (startPlace == nullptr) return {};
    return FindPlace(startPlace);
}

}  // namespace TheGame
