/*
 * Connects a layer's video player to the scene's elements, clock and saved states. Change passes
 * commands and settings to the player, and Update then keeps the playing flag in step with it,
 * letting runs_ decide about repeats. The player belongs to the layer's sprite and is fetched anew
 * on each use. Change, SaveState and LoadState treat a missing player as fatal, the latter two
 * only when active, whereas Update and SetPaused carry on without one.
 */
#include "scene/subanimations/SceneVideoSubAnimation.h"

#include <string>

#include "engine/core/EngineLog.h"
#include "engine/core/Timer.h"
#include "scene/SceneLayer.h"
#include "scene/SceneVariableReaders.h"
#include "scene/subanimations/SceneVideoSubAnimationState.h"
#include "tools/Sprite2D.h"
#include "tools/VideoPlayer.h"
#include "tools/VideoPlayerState.h"

namespace SceneTools {

namespace {

bool IsPlayerPlaying(const GameTools::VideoPlayer& player) {
    return player.GetState() == GameTools::VideoPlayer::kPlaying;
}

}  // namespace

GameTools::VideoPlayer* SceneVideoSubAnimation::Player() const {
    const GameTools::Sprite2D* sprite = GetLayer()->GetSprite();
    return sprite != nullptr ? sprite->GetVideoPlayer() : nullptr;
}

// The operation name only goes into the error text. Because the error does not return, callers can
// use the reference without a check.
GameTools::VideoPlayer& SceneVideoSubAnimation::RequirePlayer(const char16_t* operation) const {
    GameTools::VideoPlayer* player = Player();
    if (player == nullptr) {
        CorvaneEngine::RaiseFatalError(u"SceneVideoSubAnimation::" + std::u16string(operation) +
                                       u": Layer is not a video layer.");
    }
    return *player;
}

// Words are compared exactly, and any other word does nothing.
void SceneVideoSubAnimation::RunCommand(GameTools::VideoPlayer& player, std::string_view command) {
    if (command == "play") {
        player.Play();
    } else if (command == "pause") {
        player.Pause();
    } else if (command == "stop") {
        player.Stop();
        SetPlaying(false);
    }
}

void SceneVideoSubAnimation::Change(Node& element, float, float, float) {
    BeginChange();
    GameTools::VideoPlayer& player = RequirePlayer(u"Change");
    if (const char* command = element.GetAttribute("video_state")) RunCommand(player, command);
    if (const char* loop = element.GetAttribute("loop")) {
        // The count is passed on even when the element has none, in which case it is null. Without
        // a loop attribute this block is skipped, so a count alone has no effect.
        runs_.TakeLoop(ParseBoolValue(nullptr, loop), element.GetAttribute("count"), &player.loop);
    }
    if (const char* speed = element.GetAttribute("speed_multiplier")) player.speed = ParseFloatValue(nullptr, speed);
    // Read last, so the flag reflects the player's state after the command and not the command
    // itself.
    SetPlaying(IsPlayerPlaying(player));
}

void SceneVideoSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    GameTools::VideoPlayer* player = Player();
    if (player == nullptr) {
        SetPlaying(false);
        return;
    }
    const bool running = IsPlayerPlaying(*player);
    // runs_ is consulted only while the flag is still set, and may start the player again through
    // the callback. Once the flag is clear it simply follows the player, so a video started
    // elsewhere is picked up.
    SetPlaying(IsPlaying() ? runs_.Advance(running, layerClock, [player](float) { player->Play(); }) : running);
}

void SceneVideoSubAnimation::SetPaused(bool paused) {
    GameTools::VideoPlayer* player = Player();
    if (player == nullptr) return;
    // Pausing leaves the playing flag alone. A player without a clock gets only the suspended
    // mark.
    player->suspended = paused;
    if (CorvaneEngine::Timer* clock = player->GetClock()) {
        if (paused) {
            clock->Pause();
        } else {
            clock->Resume();
        }
    }
}

std::unique_ptr<SceneSubAnimationState> SceneVideoSubAnimation::CreateState(uint32_t kind) const {
    auto state = std::make_unique<SceneVideoSubAnimationState>();
    state->kind = static_cast<int32_t>(kind);
    // The player's part exists only when the layer has a player at this moment, which is why
    // SaveState and LoadState both test it for null.
    if (Player() != nullptr) state->player = std::make_unique<GameTools::VideoPlayerState>();
    return state;
}

void SceneVideoSubAnimation::SaveState(SceneSubAnimationState& state) const {
    SceneSubAnimation::SaveState(state);
    // An inactive sub-animation returns before the player is required, so a layer without a video
    // can still be saved.
    if (IsInactive()) return;
    const GameTools::VideoPlayer& player = RequirePlayer(u"SaveState");
    auto& video = dynamic_cast<SceneVideoSubAnimationState&>(state);
    if (video.player != nullptr) player.SaveState(*video.player);
}

void SceneVideoSubAnimation::LoadState(const SceneSubAnimationState& state) {
    SceneSubAnimation::LoadState(state);
    if (IsInactive()) return;
    GameTools::VideoPlayer& player = RequirePlayer(u"LoadState");
    const auto& video = dynamic_cast<const SceneVideoSubAnimationState&>(state);
    // A state made without a player part leaves the present player as it is.
    if (video.player != nullptr) player.LoadState(*video.player);
}

}  // namespace SceneTools
