#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/play/GameLogic.h"
#include "game/play/PlayGameLogicMaker.h"
#include "game/play/cardpairs/HoCardPairsGameplay.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/inventory/InventorySubscreenManager.h"
#include "game/play/lists/GroupsDisplayList.h"
#include "game/shell/Profile.h"
#include "quest/RapidClickManager.h"
#include "quest/Subscreen.h"

namespace LayoutCheck {

// The place's game logic with every scene it runs (its own, its close-ups and the bar's) in view.
class WalkedPlace : public TheGame::GameLogic {
public:
    using GameLogic::GameLogic;
    std::vector<SceneTools::ScenePlayer*> Scenes() const {
        std::vector<SceneTools::ScenePlayer*> scenes = AllScenesWithInventory();
        if (TheGame::GroupsDisplayList* panel = CurrentListPanel()) scenes.push_back(panel->GetLayoutScene());
        if (auto* cards = dynamic_cast<TheGame::HoCardPairs::Gameplay*>(hoAlternative.get())) {
            scenes.push_back(&cards->GetScene());
        }
        return scenes;
    }
    TheGame::HoCardPairs::Gameplay* CardPairs() const {
        return dynamic_cast<TheGame::HoCardPairs::Gameplay*>(hoAlternative.get());
    }
    bool AllListsDone() const { return allListsDone; }
    Ostrel::Subscreen* InventoryCloseUp(const std::string& name) const {
        return inventorySubscreens->FindSubscreen(name);
    }
    // Sets whether wild clicking is penalised, in the player's difficulty as well, which the
    // place copies every frame.
    void SetRapidClickPenalty(bool on) {
        TheGame::DifficultySettings& difficulty = profile->GetDifficulty();
        difficulty.rapidClickPenaltyOn = on;
        hud->difficulty = difficulty;
        rapidClicks =
            std::make_unique<Ostrel::RapidClickManager>(on, difficulty.rapidClickWindow, difficulty.rapidClickCount);
    }

    // Installs a maker of walked places for the lifetime of the returned guard.
    class Maker : public TheGame::PlayGameLogicMaker {
    public:
        std::unique_ptr<TheGame::PlaceGameLogic> CreateGameLogic(const TheGame::GameLogicParts& parts) override {
            return std::make_unique<WalkedPlace>(parts);
        }
    };
};

}  // namespace LayoutCheck
