// Arbitrary bytes as "data\levels\levels.xml": the level list loads or ends the game with
// a fatal error, and every record it makes points into the tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/FatalError.h"
#include "framework/GameLogicBase.h"
#include "framework/LevelManagerBase.h"
#include "fuzz/FuzzProfiles.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzFile(FuzzBase() / "data" / "levels" / "levels.xml", data, size);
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
        }
    }
    return 0;
}
