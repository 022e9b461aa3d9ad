#pragma once

#include <memory>

#include "scene/subanimations/SceneSubAnimationState.h"

namespace GameTools {
class VideoPlayerState;
}

namespace SceneTools {

// After the common block: the video player's record, when the layer had a player as the
// state was made; nothing otherwise.
class SceneVideoSubAnimationState : public SceneSubAnimationState {
public:
    SceneVideoSubAnimationState();
    ~SceneVideoSubAnimationState() override;

    void Save(CorvaneEngine::FileBinary& file) const override;
    void Load(CorvaneEngine::FileBinary& file) override;

    std::unique_ptr<GameTools::VideoPlayerState> player;
};

}  // namespace SceneTools
