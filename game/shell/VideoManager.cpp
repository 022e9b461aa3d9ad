#include "game/shell/VideoManager.h"

#include "game/shell/VideoManagerState.h"
#include "tools/VideoPlayer.h"

namespace TheGame {

VideoManager::VideoManager(GameTools::SoundLibrary* soundLibrary, CorvaneEngine::GUIWindow* parent)
    : soundLibrary_(soundLibrary), parent_(parent) {}

VideoManager::~VideoManager() = default;

void VideoManager::Play(const std::string&, const std::string&, const Options&) {}

void VideoManager::UpdateFade() {}

void VideoManager::SaveState(VideoManagerState&, SceneTools::SceneVariableManager&) {}

void VideoManager::RestoreState(const VideoManagerState&, SceneTools::SceneVariableManager&) {}

void VideoManager::UpdateMenuRequests(SceneTools::SceneVariableManager&, CorvaneEngine::GUIWindow*) {}

}  // namespace TheGame
