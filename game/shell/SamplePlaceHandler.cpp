/*
 * Forwards each frame to the one scene it owns, then turns a pressed Escape into an exit request,
 * so the scene still gets its update in that frame.
 */
#include "game/shell/SamplePlaceHandler.h"

#include "engine/Engine.h"
#include "engine/core/Controls.h"
#include "game/shell/SampleScene.h"

namespace TheGame {

SamplePlaceHandler::SamplePlaceHandler(uint32_t gameWidth, uint32_t gameHeight, GameTools::MusicBox* music,
                                       GUITools::GUITextTool* texts, GameTools::SoundLibrary* sounds)
    : scene_(std::make_unique<SampleScene>(gameWidth, gameHeight, music, texts, sounds)) {}

// Defined here because the unique_ptr needs the complete SampleScene to delete it.
SamplePlaceHandler::~SamplePlaceHandler() = default;

void SamplePlaceHandler::Update() {
    scene_->Update();
    if (CorvaneEngine::Controls::Instance()->IsKeyPressed("ESCAPE")) CorvaneEngine::Engine::RequestExit();
}

}  // namespace TheGame
