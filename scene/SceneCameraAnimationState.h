#pragma once

#include <string>

#include "engine/graphics/AnimationControl.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace SceneTools {

// A saved camera animation. Its block: one byte telling whether a playback record follows,
// the animation control's record when it does, the command (short string), the frame
// position (f32) and the model name (short string).
class SceneCameraAnimationState {
public:
    SceneCameraAnimationState();
    virtual ~SceneCameraAnimationState() = default;

    virtual void Save(CorvaneEngine::FileBinary& file) const;
    // Throws FileError on a short file.
    virtual void Load(CorvaneEngine::FileBinary& file);

    // The command run after restoring: the saved one with "_on_load" appended.
    std::string command;
    float position = 0.0f;
    std::string modelName;
    // The live control whose record Save writes; set when the state is filled.
    const CorvaneEngine::AnimationControl* controlToSave = nullptr;
    // The record Load read (animation -1, all frames, when none was saved).
    CorvaneEngine::AnimationControl playback;
};

}  // namespace SceneTools
