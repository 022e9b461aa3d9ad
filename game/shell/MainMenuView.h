#pragma once

namespace TheGame {

// What the sound handler needs to know of the main menu.
class MainMenuView {
public:
    virtual ~MainMenuView() = default;

    // The menu was created in this frame and its scene has not started yet.
    virtual bool IsStartPending() const = 0;
    // The menu is on screen.
    virtual bool HasScene() const = 0;
    // The extras window is open (false while the menu has no scene).
    virtual bool IsInExtrasWindow() const = 0;
};

}  // namespace TheGame
