#pragma once

#include <cstdint>

#include "scene/subanimations/SceneSubAnimationKinds.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace SceneTools {

// The saved state of one sub-animation. Its block: kind id (i32), then one byte each for
// inactive, playing, was playing and complete (note: was playing before complete), then
// the kind's own fields, which derived states write after these.
class SceneSubAnimationState {
public:
    SceneSubAnimationState() = default;
    virtual ~SceneSubAnimationState() = default;

    virtual void Save(CorvaneEngine::FileBinary& file) const;
    // A block of another kind ends the program; a short file throws FileError.
    virtual void Load(CorvaneEngine::FileBinary& file);

    int32_t kind = static_cast<int32_t>(kNoSubAnimationKind);
    bool inactive = true;
    bool playing = false;
    bool complete = false;
    bool wasPlaying = false;
};

}  // namespace SceneTools
