#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/GameHandlerBase.h"
#include "tools/CreditsRoll.h"

namespace CorvaneEngine {
class GUIWindow;
}
namespace GameTools {
class SoundLibrary;
}
namespace GUITools {
class GUITextTool;
}
namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class GameData;
class GUIGameUI;
class ProfileManager;

// The credits roll in the interface's credits window, from the main menu or, with
// "_is_in_credits_wnd" = "final", at the end of the game. A roll is built when the scripts
// open the window and deleted when they close it; when it has run out the handler asks the
// scripts once to close the window ("_need_to_close_credits" = "1").
class GameHandlerGameCredits : public GameFramework::GameHandlerBase {
public:
    static constexpr char kOpenVariable[] = "_is_in_credits_wnd";
    static constexpr char kCloseVariable[] = "_need_to_close_credits";
    static constexpr CorvaneEngine::Vector2 kRollPosition{560.0f, 30.0f};

    GameHandlerGameCredits(GUIGameUI* interface, GameData* gameData, GameTools::SoundLibrary* soundLibrary,
                           ProfileManager* profiles, GUITools::GUITextTool* texts);
    // The shared variables and the window the roll runs in.
    GameHandlerGameCredits(SceneTools::SceneVariableManager* variables,
                           std::function<CorvaneEngine::GUIWindow*()> creditsWindow, GUITools::GUITextTool* texts);
    ~GameHandlerGameCredits() override;

    void Update() override;
    std::string GetName() override { return "GameHandlerGameCredits"; }

    GameTools::CreditsRoll* GetRoll() const { return roll_.get(); }
    static GameTools::CreditsRoll::Settings RollSettings(bool final);

private:
    SceneTools::SceneVariableManager* variables_;
    std::function<CorvaneEngine::GUIWindow*()> creditsWindow_;
    GUITools::GUITextTool* texts_;
    std::unique_ptr<GameTools::CreditsRoll> roll_;
    bool finishReported_ = false;
};

}  // namespace TheGame
