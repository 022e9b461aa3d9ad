#pragma once

#include "scene/subanimations/SceneCountedLoop.h"
#include "scene/subanimations/SceneSubAnimation.h"

namespace GameTools {
class VideoPlayer;
}

namespace SceneTools {

// Plays, pauses and stops the video player of the layer's sprite, once, looping or a
// counted number of times, and saves the player's position with the layer. A change on a
// layer without a video player ends the program.
class SceneVideoSubAnimation : public SceneSubAnimation {
public:
    using SceneSubAnimation::SceneSubAnimation;

    void Update(float layerClock) override;
    // Suspends the player and pauses its clock, or lets both go on.
    void SetPaused(bool paused) override;
    // Attributes (none may name a variable): video_state ("play", "pause" or "stop"), loop
    // (a plain integer), count and speed_multiplier.
    void Change(Node& element, float layerClock, float timeOffset, float delay) override;
    std::unique_ptr<SceneSubAnimationState> CreateState(uint32_t kind) const override;
    void SaveState(SceneSubAnimationState& state) const override;
    void LoadState(const SceneSubAnimationState& state) override;

private:
    GameTools::VideoPlayer* Player() const;
    // The player, or the program ends with "SceneVideoSubAnimation::<operation>: Layer is not
    // a video layer.".
    GameTools::VideoPlayer& RequirePlayer(const char16_t* operation) const;
    void RunCommand(GameTools::VideoPlayer& player, std::string_view command);

    SceneCountedLoop runs_;
};

}  // namespace SceneTools
