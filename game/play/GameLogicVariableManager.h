#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

// The scene variables through which a place's scripts talk to the game logic. Each slot
// refers to one value string inside the shared store, so the game logic reads, compares
// and empties them without a lookup per frame; scripts see every change at once. The
// store keeps the values in place while it lives, and outlives the manager.
class GameLogicVariableManager {
public:
    // Slots 0 and 36 are never bound.
    enum Slot : uint32_t {
        kShowComment = 1,
        kShowRandomComment = 2,
        kSceneStartup = 3,
        kSceneAnimation = 4,
        kSceneAnimationState = 5,
        kSceneAnimationSpeed = 6,
        kSceneAnimationPlaying = 7,
        kDropItemAfterUse = 8,
        kInventoryItemOnMouse = 9,
        kGoToPlace = 10,
        kCollectPosition = 11,
        kCollectHoItem = 12,
        kCollectItem = 13,
        kRemoveItem = 14,
        kDropItem = 15,
        kShowBlackStripes = 16,
        kSetTopBlackStripeSize = 17,
        kSetBottomBlackStripeSize = 18,
        kBlackStripesText = 19,
        kOpenSubscreen = 20,
        kCloseSubscreen = 21,
        kGameIsOver = 22,
        kGameIsOverCe = 23,
        kExitToMainMenu = 24,
        kHideGlints = 25,
        kDisableCloseSubscreen = 26,
        kDisableCloseInventorySubscreen = 27,
        kDisableOpenInventorySubscreen = 28,
        kDisableHint = 29,
        kOpenInventory = 30,
        kLockScene = 31,
        kHideUi = 32,
        kShowGlint = 33,
        kHideGlint = 34,
        kMuteGameMusic = 35,
        kHideCursor = 37,
        kShowSkipForVideo = 38,
        kDisableDiary = 39,
        kPlayLeaveSceneSound = 40,
        kMuteSoundGroups = 41,
        kUnmuteSoundGroups = 42,
        kFullscreenVideoState = 43,
        kStartDialog = 44,
        kStartDialogModal = 45,
        kStopDialog = 46,
        kUiOpenArtefact = 47,
        kLockArtefactScene = 48,
        kCollectCollectionPieceIndex = 49,
        kCollectCollectionPieceLayerName = 50,
        kCollectionNewPieceFound = 51,
        kHoAlternativeMinigameActive = 52,
        kCurrentScene = 53,
        kMapClose = 54,
        kChangePlaylist = 55,
        kMorphingObjectCollected = 56,
        kAddBonus0 = 57,
        kAddBonus1 = 58,
        kAddBonus2 = 59,
        kAddBonus3 = 60,
        kAddBonus4 = 61,
        kAddBonusPos0 = 62,
        kAddBonusPos1 = 63,
        kAddBonusPos2 = 64,
        kAddBonusPos3 = 65,
        kAddBonusPos4 = 66,
        kAddBonusLayer0 = 67,
        kAddBonusLayer1 = 68,
        kAddBonusLayer2 = 69,
        kAddBonusLayer3 = 70,
        kAddBonusLayer4 = 71,
        kAddPlateBonus0 = 72,
        kAddPlateBonus1 = 73,
        kAddPlateBonus2 = 74,
        kAddPlateBonus3 = 75,
        kAddPlateBonus4 = 76,
        kAddPlateBonus5 = 77,
        kAddPlateBonus6 = 78,
        kAddPlateBonus7 = 79,
        kAddPlateBonus8 = 80,
        kAddPlateBonus9 = 81,
        kAddPlateBonus0Id = 82,
        kAddPlateBonus1Id = 83,
        kAddPlateBonus2Id = 84,
        kAddPlateBonus3Id = 85,
        kAddPlateBonus4Id = 86,
        kAddPlateBonus5Id = 87,
        kAddPlateBonus6Id = 88,
        kAddPlateBonus7Id = 89,
        kAddPlateBonus8Id = 90,
        kAddPlateBonus9Id = 91,
        kAddBonus0Id = 92,
        kAddBonus1Id = 93,
        kAddBonus2Id = 94,
        kAddBonus3Id = 95,
        kAddBonus4Id = 96,
        kBonusPlateName = 97,
        kBonusPlateIcon = 98,
        kBonusPlateScore = 99,
        kChangeScoreName = 100,
        kChangeScorePoints = 101,
        kChangeScoreType = 102,
        kChangeScoreIcon = 103,
        kChangeScoreFlag = 104,
        kEngineTrackImpNameWindow = 105,
    };
    static constexpr size_t kSlotCount = 106;
    static constexpr size_t kRowCount = 104;

    struct Row {
        const char* name;
        Slot slot;
        // Assigned at every binding; null for a variable without default.
        const char* defaultValue;
    };
    using Table = std::array<Row, kRowCount>;

    // The manager starts bound to the store.
    explicit GameLogicVariableManager(SceneTools::SceneVariableManager& store);
    // Drops the references; the variables and their values stay in the store.
    virtual ~GameLogicVariableManager();
    GameLogicVariableManager(const GameLogicVariableManager&) = delete;
    GameLogicVariableManager& operator=(const GameLogicVariableManager&) = delete;

    // The rows in table order, slots rising from 1 to 105.
    static const Table& GetTable();

    // Refers every row's slot to its variable, creating missing ones empty, and assigns
    // the defaults. Variables without default keep their values.
    void Bind(SceneTools::SceneVariableManager& store);

    // The variable's value in the store; writing to it changes the variable for everyone.
    std::string& operator[](Slot slot) const;
    void ClearValue(Slot slot) const { (*this)[slot].clear(); }
    // Whether the slot refers to a variable (never for slots 0 and 36).
    bool IsBound(size_t slot) const { return slot < kSlotCount && slots_[slot] != nullptr; }

private:
    std::array<std::string*, kSlotCount> slots_{};
};

}  // namespace TheGame
