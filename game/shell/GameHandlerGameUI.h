#pragma once

#include "framework/GameHandlerBase.h"

namespace TheGame {

class GUIGameUI;

// Runs the interface scene every frame.
class GameHandlerGameUI : public GameFramework::GameHandlerBase {
public:
    explicit GameHandlerGameUI(GUIGameUI* ui);

    void Update() override;
    std::string GetName() override { return "GameHandlerGameUI"; }

private:
    GUIGameUI* ui_;
};

}  // namespace TheGame
