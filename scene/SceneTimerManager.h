#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "scene/SceneTimer.h"

namespace SceneTools {

class SceneTimerManagerState;

// A scene's named countdown timers, kept in name order. The scene advances them with the
// game's frame time while it runs and removes the run-out ones at the end of its step.
//
// The manager counts what its timers hold in bytes: every name and a fixed cost for each
// timer. The count follows every timer added, replaced, run out or loaded; what may be
// added is for the caller to decide (GetHeldBytesAfterAdding).
class SceneTimerManager {
public:
    using Timers = std::map<std::string, std::unique_ptr<SceneTimer>, std::less<>>;

    // Longest name the scene state file can hold (a short string).
    static constexpr size_t kMaxNameLength = 254;
    // The counted bookkeeping of a timer besides its name: about what its map node and the
    // timer's own allocation take.
    static constexpr size_t kTimerCost = 128;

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
    size_t GetHeldBytes() const { return heldBytes_; }
    // What GetHeldBytes would give after AddTimer(name, ...): a replaced timer counts once.
    size_t GetHeldBytesAfterAdding(std::string_view name) const;
    // The counted bytes of one timer of the name.
    static size_t HeldBytesOf(std::string_view name) { return kTimerCost + name.size(); }

private:
    Timers timers_;
    size_t heldBytes_ = 0;
};

}  // namespace SceneTools
