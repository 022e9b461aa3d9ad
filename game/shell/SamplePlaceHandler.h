#pragma once

#include <memory>

#include "framework/GameHandlerBase.h"

namespace GameTools {
class MusicBox;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace TheGame {

class SampleScene;

// Shows and runs the sample's first place until the game's screens take over; Escape
// (like closing the window) ends the game.
class SamplePlaceHandler : public GameFramework::GameHandlerBase {
public:
    SamplePlaceHandler(uint32_t gameWidth, uint32_t gameHeight, GameTools::MusicBox* music,
                       GUITools::GUITextTool* texts, GameTools::SoundLibrary* sounds);
    ~SamplePlaceHandler() override;

    // The place's frame, then the Escape key.
    void Update() override;
    std::string GetName() override { return "SamplePlaceHandler"; }

    SampleScene* GetScene() const { return scene_.get(); }

private:
    std::unique_ptr<SampleScene> scene_;
};

}  // namespace TheGame
