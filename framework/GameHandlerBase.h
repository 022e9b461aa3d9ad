#pragma once

#include <string>

namespace GameFramework {

// One part of the game's screens or services (logos, menus, options, the game logic,
// sounds, …), updated once a frame in list order by the game base, which owns it.
class GameHandlerBase {
public:
    GameHandlerBase() = default;
    virtual ~GameHandlerBase() = default;
    GameHandlerBase(const GameHandlerBase&) = delete;
    GameHandlerBase& operator=(const GameHandlerBase&) = delete;

    // The handler's per-frame work; nothing here.
    virtual void Update() {}
    virtual std::string GetName() { return "override_me"; }
    // Each returns its request flag and clears it.
    virtual bool TakeFlagA();
    virtual bool TakeFlagB();

    void SetFlagA(bool value) { flagA_ = value ? 1 : 0; }
    void SetFlagB(bool value) { flagB_ = value ? 1 : 0; }

protected:
    unsigned char flagA_ = 0;
    unsigned char flagB_ = 0;
};

}  // namespace GameFramework
