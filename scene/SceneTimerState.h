/*
 * Plain record carrying a timer between the manager and the file; the excess is left out because
 * SceneTimer's constructor derives it.
 */
#pragma once

#include <string>

namespace SceneTools {

// One saved scene timer.
class SceneTimerState {
public:
    SceneTimerState() = default;
    SceneTimerState(std::string name, float duration, float elapsed)
        : name(std::move(name)), duration(duration), elapsed(elapsed) {}
    virtual ~SceneTimerState() = default;

    std::string name;
    float duration = 0.0f;
    float elapsed = 0.0f;
};

}  // namespace SceneTools
