#include "scene/SceneTimerManagerState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

namespace {

// An empty short string (its length byte alone) and two floats.
constexpr uint32_t kSmallestRecordSize = 1 + 4 + 4;

}  // namespace

void SceneTimerManagerState::Save(CorvaneEngine::FileBinary& file) const {
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(timers.size()));
    for (const auto& timer : timers) {
        file.WriteShortString(timer->name);
        WriteF32(file, timer->elapsed);
        WriteF32(file, timer->duration);
    }
}

void SceneTimerManagerState::Load(CorvaneEngine::FileBinary& file) {
    timers.clear();
    const uint32_t count = ReadRecordCount(file, kSmallestRecordSize);
    timers.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto timer = std::make_unique<SceneTimerState>();
        file.ReadShortString(timer->name);
        timer->elapsed = CorvaneEngine::ReadF32(file);
        timer->duration = CorvaneEngine::ReadF32(file);
        timers.push_back(std::move(timer));
    }
}

}  // namespace SceneTools
