#include "game/shell/GUIGameUI.h"

#include "scene/ScenePlayer.h"

namespace TheGame {

GUIGameUI::GUIGameUI(GUITools::GUITextTool* texts, SceneTools::SceneVariableManager* variables,
                     GameTools::SoundLibrary* sounds, ProfileManager* profiles, GameTools::DataKeeper* resources)
    : sounds_(sounds), texts_(texts), variables_(variables), profiles_(profiles), resources_(resources) {}

GUIGameUI::~GUIGameUI() = default;

void GUIGameUI::Update() {}

CorvaneEngine::GUIWindow* GUIGameUI::FindLayerWindow(const std::string&) const { return nullptr; }

void GUIGameUI::UpdateMenuButton(bool hide) { menuButtonEnabled_ = !hide; }

bool GUIGameUI::IsInCreditsWindow() const { return false; }

bool GUIGameUI::IsFinalCredits() const { return false; }

void GUIGameUI::RequestCloseCredits() {}

void GUIGameUI::CreateLayerWindows() {}

void GUIGameUI::TakeDifficultyRequest() {}

}  // namespace TheGame
