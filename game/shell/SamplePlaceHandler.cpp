#include "game/shell/SamplePlaceHandler.h"

#include "engine/Engine.h"
#include "engine/core/Controls.h"
#include "game/shell/SampleScene.h"

namespace TheGame {

SamplePlaceHandler::SamplePlaceHandler(uint32_t gameWidth, uint32_t gameHeight, GameTools::MusicBox* music)
    : scene_(std::make_unique<SampleScene>(gameWidth, gameHeight, music)) {}

SamplePlaceHandler::~SamplePlaceHandler() = default;

void SamplePlaceHandler::Update() {
    if (CorvaneEngine::Controls::Instance()->IsKeyPressed("ESCAPE")) CorvaneEngine::Engine::RequestExit();
}

}  // namespace TheGame
