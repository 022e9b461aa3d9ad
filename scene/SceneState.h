#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FileFormat.h"
#include "scene/SceneLayerContainerState.h"
#include "scene/SceneSoundManagerState.h"
#include "scene/SceneTimerManagerState.h"
#include "scene/SceneVariableManagerState.h"

namespace SceneTools {

// The saved state of one scene player: its layers (with their sub-animations), timers,
// sounds, its own variables (only for a player that owns them), scene time and run state.
// A player makes the state (`ScenePlayer::CreateState`) with exactly the sub-states its
// scene needs, so the file carries no layer counts: a state file is read only into a state
// made by a player of the same scene file with the same variable ownership.
//
// File: a container with magic "SCSTF", version 114, no sums; its body is the scene name
// (short string), the layer records, the timer block, the variables body (when present),
// the sound block, the scene time (f32) and the run state (i32).
class SceneState {
public:
    static constexpr const char* kMagic = "SCSTF";
    static constexpr uint32_t kVersion = 114;

    SceneState();
    virtual ~SceneState();
    SceneState(const SceneState&) = delete;
    SceneState& operator=(const SceneState&) = delete;

    // Writes a temporary file and renames it over the path; a failure is logged as an error
    // line and leaves the old file as it was. Returns whether the file was written.
    virtual bool Save(std::u16string_view path);
    // Reads the file into the sub-states. Returns true only when the whole file was read;
    // a failure is logged as an error line. A file of another scene name logs the
    // wrong-name line and reading goes on.
    virtual bool Load(std::u16string_view path);

    // Whether the last Load read the whole file: only such a state may be restored.
    bool IsComplete() const { return complete_; }

    std::string name;
    float sceneTime = 0.0f;
    int32_t runState = 0;
    std::unique_ptr<SceneLayerContainerState> layers;
    std::unique_ptr<SceneTimerManagerState> timers;
    std::unique_ptr<SceneVariableManagerState> variables;
    std::unique_ptr<SceneSoundManagerState> sounds;

private:
    CorvaneEngine::FileFormat format_;
    bool complete_ = true;
};

}  // namespace SceneTools
