#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vector2.h"
#include "tools/XMLNode.h"

namespace CorvaneEngine {
class AnimationControl;
}

namespace SceneTools {

class ScenePointWalkState;
class SceneVariableManager;

// A walk through a list of points at a constant speed along straight segments, carried by
// a walker: an animation control with one frame per point, whose time is the segment index
// plus the fraction travelled, its speed recomputed per segment so that every segment is
// travelled at the same linear speed. A looping walk wraps from the last point to the first
// segment; there is no segment back from the last point.
class ScenePointWalk {
public:
    using Vector2 = CorvaneEngine::Vector2;

    ScenePointWalk();
    ~ScenePointWalk();
    ScenePointWalk(const ScenePointWalk&) = delete;
    ScenePointWalk& operator=(const ScenePointWalk&) = delete;

    // `speed`, `loop` and the `points` child element (each child's text one point; a point
    // within 0.0001 of the previous one in both coordinates is dropped); all may name a
    // variable.
    void ReadChange(GameTools::XMLNode<char>& element, const SceneVariableManager* variables);
    // Starts the walk on the segment reached after (time offset + delay) × speed; a delay
    // below 0 starts it at a random point instead. Fewer than two points leave no walker.
    void StartSegments(float timeOffset, float delay);
    void DropWalker();
    // Advances the walker by the engine's frame time and gives the value on the current
    // segment; answers whether it is still short of the segment's end point.
    bool Step(Vector2& value);
    void SetPaused(bool paused);

    // Loop, points and speed; with `segments` also the walker and the indices.
    void SaveInto(ScenePointWalkState& state, bool segments) const;
    // Loop, points and speed; with `segments` a missing walker, or one of another length
    // than the restored points, is made anew from the saved walker, and the indices come
    // back.
    void LoadFrom(const ScenePointWalkState& state, bool segments);

    float speed = 0.0f;
    std::vector<Vector2> points;
    bool loop = true;
    bool paused = false;

private:
    // The distance along the path to the segment it ends on: sets the indices and gives
    // the distance left on that segment.
    float FindSegment(float distance);
    void SetWalkerSpeed(float segmentLength);

    std::unique_ptr<CorvaneEngine::AnimationControl> walker_;
    uint32_t indexA_ = 0;
    uint32_t indexB_ = 0;
};

// |b - a|.
float Distance(const CorvaneEngine::Vector2& a, const CorvaneEngine::Vector2& b);

}  // namespace SceneTools
