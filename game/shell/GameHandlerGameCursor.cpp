/*
 * Makes the custom cursor visible at once but updates it only after the interface is both created
 * and started. The textures are loaded a single time at that moment, and the first update follows
 * in the same call.
 */
#include "game/shell/GameHandlerGameCursor.h"

#include "game/shell/GUIGameCursor.h"
#include "game/shell/GUIGameUI.h"

namespace TheGame {

GameHandlerGameCursor::GameHandlerGameCursor(GUIGameUI* ui, GUIGameCursor* cursor) : ui_(ui), cursor_(cursor) {
    cursor_->SetVisible(true);
}

void GameHandlerGameCursor::Update() {
    if (!texturesLoaded_ && ui_->IsCreated() && ui_->IsStarted()) {
        cursor_->LoadTextures();
        texturesLoaded_ = true;
    }
    if (texturesLoaded_) cursor_->Update();
}

}  // namespace TheGame
