#include "game/shell/GameMainMenu.h"

#include "scene/ScenePlayer.h"
#include "tools/DataKeeper.h"

namespace TheGame {

class VideoManager {};

GameMainMenu::GameMainMenu(GUITools::GUITextTool* texts, SceneTools::SceneVariableManager* variables,
                           GameTools::SoundLibrary* sounds, ProfileManager* profiles,
                           CorvaneEngine::GUIWindow* parentWindow)
    : sounds_(sounds), texts_(texts), variables_(variables), parentWindow_(parentWindow), profiles_(profiles) {}

GameMainMenu::~GameMainMenu() = default;

void GameMainMenu::Create() {}
void GameMainMenu::Destroy() {}
void GameMainMenu::Update() {}
std::string GameMainMenu::GetVariable(const std::string&) const { return {}; }
bool GameMainMenu::IsInExtrasWindow() const { return false; }
CorvaneEngine::GUIWindow* GameMainMenu::FindLayerWindow(const std::string&) const { return nullptr; }
void GameMainMenu::UpdateStatistics(Profile&) {}
void GameMainMenu::CreateResources() {}
void GameMainMenu::CreateVideoManager() {}
void GameMainMenu::PublishPointer() {}

}  // namespace TheGame
