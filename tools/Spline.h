#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Vector2.h"

namespace GameTools {

// A smooth 2-D path through control points (uniform Catmull-Rom), walked by distance:
// Build makes a table of arc lengths so that GetPoint moves evenly along the curve.
// Points are added first, then Build is called; adding points later needs a new Build.
class Spline {
public:
    // A segment never gets more sub-steps than this, however small the step.
    static constexpr size_t kMaxSubSteps = 65536;

    Spline() = default;
    virtual ~Spline() = default;

    void AddPoint(const CorvaneEngine::Vector2& point);
    // Sub-steps of about `stepLength` units per segment; a step that is not above 0
    // gives one sub-step per segment.
    void Build(float stepLength);
    // The point `distance` units along the curve from the first point, the distance
    // clamped to the curve; the first point (or (0, 0) without points) when the curve
    // has no length.
    CorvaneEngine::Vector2 GetPoint(float distance) const;

    float GetLength() const { return totalLength_; }
    size_t GetPointCount() const { return points_.size(); }

private:
    struct Segment {
        float parameterStep = 1.0f;
        float length = 0.0f;
        std::vector<float> subStepLengths;
    };

    // The curve between points[segment] and points[segment + 1] at t (0 to 1).
    CorvaneEngine::Vector2 CurvePoint(size_t segment, float t) const;
    CorvaneEngine::Vector2 PointInSegment(size_t segment, float distanceInSegment) const;

    std::vector<CorvaneEngine::Vector2> points_;
    std::vector<Segment> segments_;
    float totalLength_ = 0.0f;
};

}  // namespace GameTools
