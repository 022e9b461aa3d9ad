#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "scene/SceneTimer.h"

namespace SceneTools {

class SceneTimerManagerState;

// A scene's named countdown timers, kept in name order. The scene advances them with the
// game's frame time while it runs and removes the run-out ones at the end of its step.
class SceneTimerManager {
public:
    using Timers = std::map<std::string, std::unique_ptr<SceneTimer>, std::less<>>;

    SceneTimerManager() = default;
    virtual ~SceneTimerManager() = default;
    SceneTimerManager(const SceneTimerManager&) = delete;
    SceneTimerManager& operator=(const SceneTimerManager&) = delete;

    // A timer of the name that exists is replaced: the new one starts from 0.
    void AddTimer(std::string_view name, float minimum, float maximum);
    // Every timer advances by the timer manager's frame time.
    void Update();
    void RemoveExpired();
    // The timer of the name, or null.
    const SceneTimer* FindTimer(std::string_view name) const;

    // One record per timer, in name order.
    void SaveState(SceneTimerManagerState& state) const;
    // Replaces every timer by those of the state.
    void LoadState(const SceneTimerManagerState& state);

    const Timers& GetTimers() const { return timers_; }

private:
    Timers timers_;
};

}  // namespace SceneTools
