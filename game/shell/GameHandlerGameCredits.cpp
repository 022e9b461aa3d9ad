/*
 * Runs the credits roll between two script variables. Update builds a roll when the open variable
 * is filled, advances it on later calls and deletes it when the variable is empty. A finished roll
 * only sets the close variable; it stays alive until the scripts empty the open one.
 */
#include "game/shell/GameHandlerGameCredits.h"

#include "engine/gui/GUIWindow.h"
#include "game/shell/GUIGameUI.h"
#include "scene/SceneVariableManager.h"

namespace TheGame {

GameHandlerGameCredits::GameHandlerGameCredits(GUIGameUI* interface, GameData*, GameTools::SoundLibrary*,
                                               ProfileManager*, GUITools::GUITextTool* texts)
    : GameHandlerGameCredits(
          interface->GetVariables(), [interface] { return interface->GetCreditsWindow(); }, texts) {}

GameHandlerGameCredits::GameHandlerGameCredits(SceneTools::SceneVariableManager* variables,
                                               std::function<CorvaneEngine::GUIWindow*()> creditsWindow,
                                               GUITools::GUITextTool* texts)
    : variables_(variables), creditsWindow_(std::move(creditsWindow)), texts_(texts) {}

GameHandlerGameCredits::~GameHandlerGameCredits() = default;

GameTools::CreditsRoll::Settings GameHandlerGameCredits::RollSettings(bool final) {
    GameTools::CreditsRoll::Settings settings;
    settings.final = final;
    return settings;
}

void GameHandlerGameCredits::Update() {
    const std::string& open = variables_->GetVariable(kOpenVariable);
    if (open.empty()) {
        roll_.reset();
        return;
    }
    if (roll_ == nullptr) {
        // The variable's value is read for the roll's settings only at this point; changing it to
        // "final" later does not affect a running roll.
        roll_ = std::make_unique<GameTools::CreditsRoll>(RollSettings(open == "final"), texts_, kRollPosition,
                                                         creditsWindow_());
        finishReported_ = false;
        return;
    }
    roll_->Update();
    if (CorvaneEngine::GUIWindow* window = roll_->GetWindow()) {
        window->visible = true;
        window->UpdateVisible();
    }
    // The flag limits the close request to one per roll, since IsFinished may hold for many frames
    // before the scripts react.
    if (roll_->IsFinished() && !finishReported_) {
        variables_->SetVariable(kCloseVariable, "1");
        finishReported_ = true;
    }
}

}  // namespace TheGame
