#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "quest/inventory/InventoryItem.h"
#include "quest/inventory/InventoryItemFlyController.h"
#include "quest/inventory/InventoryItemIcon.h"
#include "quest/inventory/InventoryItemInfo.h"

namespace CorvaneEngine {
class GUIWindow;
}
namespace GameTools {
class DataKeeper;
}
namespace SceneTools {
class SceneVariableManager;
}

namespace Ostrel {

class InventoryNotifierBase;

// One carried item: its description, icon and large picture, the flights into its slot
// still under way and where it stands in its life (the item state, see InventoryBase).
struct InventoryItemRecord {
    enum State : uint32_t {
        kArriving = 0,
        kInSlot = 1,
        kHeld = 2,
        kApplied = 3,
        kAppliedAndReturning = 4,
        kUsedUp = 5,
        kPutBack = 6,
        kFlyingToSlot = 7,
        kGone = 9,
    };

    std::unique_ptr<InventoryItemInfo> descriptor;
    std::unique_ptr<InventoryItemIcon> icon;
    std::vector<std::unique_ptr<InventoryItemFlyController>> flyIns;
    // Holds the record's own address; the fly-ins reach the record through it.
    std::unique_ptr<InventoryItemRecord*> handle;
    InventoryNotifierBase* notifier = nullptr;
    std::unique_ptr<InventoryItem> sprite;
    uint32_t collectedCount = 0;
    uint32_t state = kArriving;
    CorvaneEngine::Vector2 flightStart;
    CorvaneEngine::Vector2 flightControl;
    CorvaneEngine::Vector2 flightEnd;
    uint32_t putBackStep = 0;
    uint32_t applyAndReturnStep = 0;
    uint32_t applicationStep = 0;
    // Set while the current application plays the application animation.
    bool applicationAnimation = false;
    // The scene's "_apply_animation_compete" value, held while an application animation waits.
    std::string* applicationComplete = nullptr;
    CorvaneEngine::GUIWindow* contextWindow = nullptr;
    GameTools::DataKeeper* resources = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
};

}  // namespace Ostrel
