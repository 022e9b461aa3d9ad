/*
 * Owns the running timers of a scene and keeps their byte count in step with the map. Update only
 * moves time forward; run-out timers stay findable until RemoveExpired. SaveState and LoadState
 * copy the timers to and from plain records.
 */
#include "scene/SceneTimerManager.h"

#include "engine/core/FileBinary.h"
#include "engine/core/TimerManager.h"
#include "scene/SceneTimerManagerState.h"

namespace SceneTools {

static_assert(SceneTimerManager::kMaxNameLength == CorvaneEngine::FileBinary::kMaxShortStringLength);

void SceneTimerManager::AddTimer(std::string_view name, float minimum, float maximum) {
    auto timer = std::make_unique<SceneTimer>();
    timer->SetDuration(minimum, maximum);
    // Counted before the insertion, because afterwards the name would be found and add nothing. A
    // new four-letter name adds 128 + 4 = 132 bytes, a replaced one 0.
    heldBytes_ = GetHeldBytesAfterAdding(name);
    timers_.insert_or_assign(std::string(name), std::move(timer));
}

size_t SceneTimerManager::GetHeldBytesAfterAdding(std::string_view name) const {
    return timers_.contains(name) ? heldBytes_ : heldBytes_ + HeldBytesOf(name);
}

void SceneTimerManager::Update() {
    const CorvaneEngine::TimerManager* clock = CorvaneEngine::TimerManager::Instance();
    // Without a timer manager the frame time is 0 and the timers stand still.
    const float frameTime = clock != nullptr ? clock->GetFrameTime() : 0.0f;
    for (auto& [name, timer] : timers_) timer->Advance(frameTime);
}

void SceneTimerManager::RemoveExpired() {
    std::erase_if(timers_, [this](const auto& entry) {
        if (!entry.second->HasRunOut()) return false;
        // The name is still needed here, so its bytes are taken off before the entry is erased.
        heldBytes_ -= HeldBytesOf(entry.first);
        return true;
    });
}

const SceneTimer* SceneTimerManager::FindTimer(std::string_view name) const {
    const auto found = timers_.find(name);
    return found != timers_.end() ? found->second.get() : nullptr;
}

void SceneTimerManager::SaveState(SceneTimerManagerState& state) const {
    state.timers.clear();
    for (const auto& [name, timer] : timers_) {
        // The record takes duration before elapsed, while SceneTimer's constructor takes elapsed
        // first; both are floats, so a swap would compile.
        state.timers.push_back(std::make_unique<SceneTimerState>(name, timer->GetDuration(), timer->GetElapsed()));
    }
}

void SceneTimerManager::LoadState(const SceneTimerManagerState& state) {
    timers_.clear();
    heldBytes_ = 0;
    for (const auto& record : state.timers) {
        heldBytes_ = GetHeldBytesAfterAdding(record->name);
        timers_.insert_or_assign(record->name, std::make_unique<SceneTimer>(record->elapsed, record->duration));
    }
}

}  // namespace SceneTools
