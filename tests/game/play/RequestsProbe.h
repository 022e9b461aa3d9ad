/*
 * Lets a test set up a place's state, run one request step by itself and read what it changed,
 * instead of playing whole frames through the logic's update.
 */
#pragma once

// A place's game logic with its request steps and the members they read open to the tests.
#include "game/play/GameLogic.h"

namespace TheGame {

// Adds no state and overrides nothing, so the code under test is GameLogic's own. The inherited
// constructors let PlaceWorld's Make and Enter build it with the same arguments as the plain
// logic. A using-declaration opens all overloads of a name, and renaming a listed member in
// GameLogic stops this class from compiling.
class RequestsProbe : public GameLogic {
public:
    using GameLogic::GameLogic;

    using GameLogic::activePlayer;
    using GameLogic::activeSceneName;
    using GameLogic::allListsDone;
    using GameLogic::camera;
    using GameLogic::cameraAnimation;
    using GameLogic::currentMiniGame;
    using GameLogic::dialogRunning;
    using GameLogic::diaryOpen;
    using GameLogic::gameUI;
    using GameLogic::hasItemGroups;
    using GameLogic::hoAlternative;
    using GameLogic::hoHints;
    using GameLogic::inventorySubscreens;
    using GameLogic::mainPlayer;
    using GameLogic::miniGames;
    using GameLogic::paused;
    using GameLogic::pieceFlight;
    using GameLogic::placeName;
    using GameLogic::players;
    using GameLogic::rapidClicks;
    using GameLogic::ShowScorePopup;
    using GameLogic::soundLibrary;
    using GameLogic::UpdateAchievements;
    using GameLogic::UpdateCollectionPieces;
    using GameLogic::UpdateCollectItemRequests;
    using GameLogic::UpdateComments;
    using GameLogic::UpdateDialogs;
    using GameLogic::UpdateFullScreenVideo;
    using GameLogic::UpdateHintAndSkip;
    using GameLogic::UpdateHUD;
    using GameLogic::UpdateMenuButton;
    using GameLogic::UpdateRapidClicks;
    using GameLogic::UpdateSceneAnimation;
    using GameLogic::UpdateScoreChanges;
};

}  // namespace TheGame
