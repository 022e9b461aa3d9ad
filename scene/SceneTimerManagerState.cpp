/*
 * Moves the saved timers between memory and their block in the scene state file. Load checks the
 * data twice: the count against what the file can hold, then the running size of the records
 * against the limit on what scripts keep.
 */
#include "scene/SceneTimerManagerState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "scene/SceneBlockFields.h"
#include "scene/SceneTimerManager.h"
#include "tools/ScriptLimits.h"

namespace SceneTools {

namespace {

// An empty short string (its length byte alone) and two floats.
constexpr uint32_t kSmallestRecordSize = 1 + 4 + 4;

[[noreturn]] void ThrowOverBound(const CorvaneEngine::FileBinary& file, size_t bound) {
    throw CorvaneEngine::FileError(u"'" + file.GetName() + u"' holds timers past their bound of " +
                                   CorvaneEngine::ToWideString(GameTools::ScriptLimits::DescribeSize(bound).text));
}

}  // namespace

void SceneTimerManagerState::Save(CorvaneEngine::FileBinary& file) const {
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(timers.size()));
    for (const auto& timer : timers) {
        file.WriteShortString(timer->name);
        // Elapsed goes before duration in the file, the reverse of the record's constructor; Load
        // reads them in this order.
        WriteF32(file, timer->elapsed);
        WriteF32(file, timer->duration);
    }
}

void SceneTimerManagerState::Load(CorvaneEngine::FileBinary& file) {
    timers.clear();
    const uint32_t count = ReadRecordCount(file, kSmallestRecordSize);
    timers.reserve(count);
    const size_t bound = GameTools::ScriptLimits::GetSettings().keptCeiling;
    size_t heldBytes = 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto timer = std::make_unique<SceneTimerState>();
        file.ReadShortString(timer->name);
        timer->elapsed = CorvaneEngine::ReadF32(file);
        timer->duration = CorvaneEngine::ReadF32(file);
        // Each record is counted, even one that repeats a name: two records named "a" count 258
        // bytes here but 129 once the manager has merged them.
        heldBytes += SceneTimerManager::HeldBytesOf(timer->name);
        // A total equal to the bound passes. On a throw, the records accepted earlier stay in the
        // list.
        if (heldBytes > bound) ThrowOverBound(file, bound);
        timers.push_back(std::move(timer));
    }
}

}  // namespace SceneTools
