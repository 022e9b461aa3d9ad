#pragma once

#include "engine/core/Controls.h"
#include "engine/core/KeyNames.h"
#include "engine/core/TimerManager.h"

namespace TheGame {

// The main game timer's frame time; 0 without a timer manager.
inline float FrameTime() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

// Whether "MOUSE1" went down in this frame.
inline bool Mouse1WentDown() {
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    return controls != nullptr && controls->IsKeyPressed(CorvaneEngine::kPrimaryMouseButton);
}

}  // namespace TheGame
