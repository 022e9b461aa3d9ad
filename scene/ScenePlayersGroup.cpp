/*
 * Drives several scene players in step. CreatePlayer takes ownership of each new member, and
 * Update, SetVisible and SetPaused then walk the members in the order they were created.
 */
#include "scene/ScenePlayersGroup.h"

#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/ScenePlayerCreatorBase.h"

namespace SceneTools {

ScenePlayersGroup::ScenePlayersGroup(ScenePlayerCreatorBase* creator, SceneEventManager* events)
    : creator_(creator), events_(events) {}

ScenePlayersGroup::~ScenePlayersGroup() = default;

ScenePlayer* ScenePlayersGroup::CreatePlayer(const std::string& name, const std::string& sceneFile,
                                             CorvaneEngine::GUIWindow* parentWindow,
                                             SceneEffectsFactoryBase* effectsFactory) {
    std::unique_ptr<ScenePlayer> player(
        creator_->CreateScene(name, sceneFile, parentWindow, events_, effectsFactory, true));
    player->SetCreator(creator_);
    // The three lists are filled together, so one index gives a member's file, name and player.
    files_.push_back(sceneFile);
    names_.push_back(name.empty() ? player->GetName() : name);
    players_.push_back(std::move(player));
    return players_.back().get();
}

// Separate loops let every member finish one step before any member starts the next. Expired
// timers go first, so one that runs out in UpdateTimers is still there for this frame's scripts
// and is removed next frame at the earliest.
void ScenePlayersGroup::Update() {
    for (auto& player : players_) player->RemoveExpiredTimers();
    for (auto& player : players_) player->UpdateTimers();
    for (auto& player : players_) player->RunScripts();
    for (auto& player : players_) player->Update();
}

void ScenePlayersGroup::SetVisible(bool visible) {
    for (auto& player : players_) {
        CorvaneEngine::GUIWindow* window = player->GetSceneWindow();
        if (window == nullptr) continue;
        window->visible = visible;
        window->UpdateVisible();
    }
}

void ScenePlayersGroup::SetPaused(bool paused) {
    const int32_t from = paused ? ScenePlayer::kRunning : ScenePlayer::kPaused;
    for (auto& player : players_) {
        // A member already in the target state is skipped too, so a repeated call leaves its
        // animations alone.
        if (player->GetRunState() != from) continue;
        player->SetRunState(paused ? ScenePlayer::kPaused : ScenePlayer::kRunning);
        player->GetLayerContainer()->SetAnimationsPaused(paused);
    }
}

}  // namespace SceneTools
