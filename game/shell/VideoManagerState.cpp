#include "game/shell/VideoManagerState.h"

#include "engine/core/FileBinary.h"
#include "tools/VideoPlayerState.h"

namespace TheGame {

VideoManagerState::VideoManagerState() : playerState_(std::make_unique<GameTools::VideoPlayerState>()) {}

VideoManagerState::~VideoManagerState() = default;

void VideoManagerState::Save(CorvaneEngine::FileBinary&) const {}

void VideoManagerState::Load(CorvaneEngine::FileBinary&) {}

}  // namespace TheGame
