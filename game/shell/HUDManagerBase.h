#pragma once

namespace TheGame {

// What the game-logic screen needs of the HUD shared by every place: it is made once, when
// the first place of a level is created, and loaded once right after that place.
class HUDManagerBase {
public:
    HUDManagerBase() = default;
    virtual ~HUDManagerBase() = default;
    HUDManagerBase(const HUDManagerBase&) = delete;
    HUDManagerBase& operator=(const HUDManagerBase&) = delete;

    // The one-time load.
    virtual void Load() = 0;
};

}  // namespace TheGame
