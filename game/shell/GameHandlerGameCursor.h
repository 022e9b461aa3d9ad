#pragma once

#include "framework/GameHandlerBase.h"

namespace TheGame {

class GUIGameCursor;
class GUIGameUI;

// Shows the custom cursor from its creation on, creates the pictures of its cursors once
// the interface scene is running, and updates it every frame after that.
class GameHandlerGameCursor : public GameFramework::GameHandlerBase {
public:
    // Makes the cursor visible. Neither argument is owned.
    GameHandlerGameCursor(GUIGameUI* ui, GUIGameCursor* cursor);

    void Update() override;
    std::string GetName() override { return "GameHandlerGameCursor"; }

    bool AreTexturesLoaded() const { return texturesLoaded_; }

private:
    GUIGameUI* ui_;
    GUIGameCursor* cursor_;
    bool texturesLoaded_ = false;
};

}  // namespace TheGame
