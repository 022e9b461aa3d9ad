#pragma once

#include <string>

#include "framework/GameHandlerBase.h"

namespace TheGame {

// Holds the place of a screen handler that does nothing yet: it is updated in its turn
// and answers the screen's name.
class IdleScreenHandler : public GameFramework::GameHandlerBase {
public:
    explicit IdleScreenHandler(std::string name) : name_(std::move(name)) {}

    std::string GetName() override { return name_; }

private:
    std::string name_;
};

}  // namespace TheGame
