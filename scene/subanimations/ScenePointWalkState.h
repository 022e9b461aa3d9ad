#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"
#include "scene/subanimations/SceneAnimationControlState.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace SceneTools {

// The saved walk of a movement or scale: loop (u8), the walker's animation-control block,
// index a, index b, the id, first and last frame of the walker's animation (i32), speed
// (f32), the point count (u32) and the points (two f32 each).
class ScenePointWalkState {
public:
    void Save(CorvaneEngine::FileBinary& file) const;
    // A point count beyond the bytes left, or an index or frame outside the points read, is
    // a damaged file: FileError "Incorrect '<file>' file format".
    void Load(CorvaneEngine::FileBinary& file);

    bool loop = false;
    SceneAnimationControlState walker;
    int32_t indexA = 0;
    int32_t indexB = 0;
    float speed = 0.0f;
    std::vector<CorvaneEngine::Vector2> points;

private:
    // Without points only 0 fits (the values of a walk that never ran).
    bool FitsPoints(int32_t index) const;
};

}  // namespace SceneTools
