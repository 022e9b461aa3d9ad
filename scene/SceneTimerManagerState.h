#pragma once

#include <memory>
#include <vector>

#include "scene/SceneTimerState.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace SceneTools {

// The saved timers of a scene. Its block in the scene state file: u32 count, then per timer
// its name as a short string, elapsed and duration as 32-bit floats.
class SceneTimerManagerState {
public:
    SceneTimerManagerState() = default;
    virtual ~SceneTimerManagerState() = default;

    void Save(CorvaneEngine::FileBinary& file) const;
    // Throws FileError on a short file, a count the file cannot hold, or timers that hold
    // more than the bound on what scripts keep (as SceneTimerManager counts them).
    void Load(CorvaneEngine::FileBinary& file);

    std::vector<std::unique_ptr<SceneTimerState>> timers;
};

}  // namespace SceneTools
