// Arbitrary bytes as "data\levels\levels.xml": the level list loads or ends the game with
// a fatal error, and every record it makes points into the tree. Every place's location
// record is built from its element or ends the game the same way; the same bytes also
// stand as "data\scenes\fuzz\groups.xml", an item-groups file places may name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/FatalError.h"
#include "framework/GameLogicBase.h"
#include "framework/LevelManagerBase.h"
#include "fuzz/FuzzProfiles.h"
#include "quest/LocationInfo.h"

namespace {

class FuzzLevelManager : public GameFramework::LevelManagerBase {
public:
    std::unique_ptr<GameFramework::StageRecord> CreateStage() override {
        return std::make_unique<GameFramework::StageRecord>();
    }
    std::unique_ptr<GameFramework::LevelRecord> CreatePlace() override {
        return std::make_unique<GameFramework::LevelRecord>();
    }
};

void BuildLocation(GameTools::XMLNode<char>& place) {
    Ostrel::LocationInfo location;
    try {
        location.Load(place);
    } catch (const CorvaneEngine::FatalError&) {
        return;
    }
    // Every path lies in the scenes folder.
    const auto inScenes = [](const std::string& path) {
        return path.rfind(Ostrel::SceneInfoBase::kScenesFolder, 0) == 0;
    };
    if (!inScenes(location.GetSceneFile())) std::abort();
    for (const std::string& file : location.GetItemFiles()) {
        if (!inScenes(file)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzFile(FuzzBase() / "data" / "levels" / "levels.xml", data, size);
    WriteFuzzFile(FuzzBase() / "data" / "scenes" / "fuzz" / "groups.xml", data, size);
    FuzzLevelManager manager;
    try {
        manager.Load();
    } catch (const CorvaneEngine::FatalError&) {
        return 0;
    }
    for (size_t s = 0; s < manager.GetStageCount(); ++s) {
        if (manager.GetStage(s)->element == nullptr || manager.GetStage(s)->levelCount != manager.GetLevelCount(s)) {
            std::abort();
        }
        for (size_t l = 0; l < manager.GetLevelCount(s); ++l) {
            GameFramework::GameLogicBase logic(nullptr, manager.GetLevel(s, l));
            if (logic.GetLevel()->element == nullptr) std::abort();
            BuildLocation(*manager.GetLevel(s, l)->element);
        }
    }
    return 0;
}
