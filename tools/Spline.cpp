/*
 * Evaluates a smooth curve through control points and finds the point at a given distance along
 * it. Build cuts the curve between neighbouring points into short chords and stores their lengths.
 * GetPoint sums the segment lengths to find the right segment, PointInSegment sums chord lengths
 * inside it, and CurvePoint then evaluates the curve itself, so the result lies on the curve and
 * not on a chord.
 */
#include "tools/Spline.h"

#include <cmath>

namespace GameTools {

using CorvaneEngine::Vector2;

namespace {

constexpr float kNoLength = 0.0001f;

float Distance(const Vector2& a, const Vector2& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// At t = 0 this gives p1 and at t = 1 it gives p2; p0 and p3 only shape the slopes there, so
// neighbouring segments meet without a kink.
float Blend(float p0, float p1, float p2, float p3, float t) {
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t * t * t);
}

size_t SubStepCount(float distance, float stepLength) {
    if (!(stepLength > 0.0f)) return 1;
    const double steps = static_cast<double>(distance) / static_cast<double>(stepLength);
    // The negated test also sends NaN to the cap, ahead of a cast that could not hold it. Distance
    // 10 with step 3 gives 3.33, thus 4 sub-steps.
    if (!(steps < static_cast<double>(Spline::kMaxSubSteps))) return Spline::kMaxSubSteps;
    return static_cast<size_t>(steps) + 1;
}

}  // namespace

void Spline::AddPoint(const Vector2& point) { points_.push_back(point); }

Vector2 Spline::CurvePoint(size_t segment, float t) const {
    const Vector2& p1 = points_[segment];
    const Vector2& p2 = points_[segment + 1];
    // The first and last segments lack an outer neighbour, so their end point is used twice.
    const Vector2& p0 = segment > 0 ? points_[segment - 1] : p1;
    const Vector2& p3 = segment + 2 < points_.size() ? points_[segment + 2] : p2;
    return Vector2{Blend(p0.x, p1.x, p2.x, p3.x, t), Blend(p0.y, p1.y, p2.y, p3.y, t)};
}

void Spline::Build(float stepLength) {
    segments_.clear();
    totalLength_ = 0.0f;
    if (points_.size() < 2) return;
    segments_.resize(points_.size() - 1);
    for (size_t i = 0; i < segments_.size(); ++i) {
        Segment& segment = segments_[i];
        const size_t subSteps = SubStepCount(Distance(points_[i], points_[i + 1]), stepLength);
        segment.parameterStep = 1.0f / static_cast<float>(subSteps);
        segment.subStepLengths.resize(subSteps);
        Vector2 previous = points_[i];
        for (size_t j = 1; j <= subSteps; ++j) {
            const Vector2 next = CurvePoint(i, static_cast<float>(j) * segment.parameterStep);
            segment.subStepLengths[j - 1] = Distance(previous, next);
            segment.length += segment.subStepLengths[j - 1];
            previous = next;
        }
        totalLength_ += segment.length;
    }
}

Vector2 Spline::PointInSegment(size_t index, float distanceInSegment) const {
    const Segment& segment = segments_[index];
    float covered = 0.0f;
    for (size_t j = 0; j < segment.subStepLengths.size(); ++j) {
        const float length = segment.subStepLengths[j];
        // The strict test passes over chords of length 0, so the division below does not meet one.
        if (covered + length > distanceInSegment) {
            const float t = segment.parameterStep * static_cast<float>(j) +
                            segment.parameterStep * (distanceInSegment - covered) / length;
            return CurvePoint(index, t);
        }
        covered += length;
    }
    return points_[index + 1];
}

Vector2 Spline::GetPoint(float distance) const {
    if (!(totalLength_ >= kNoLength)) return points_.empty() ? Vector2{} : points_.front();
    distance = std::fmax(0.0f, std::fmin(distance, totalLength_));
    float covered = 0.0f;
    Vector2 result;
    for (size_t i = 0; i < segments_.size(); ++i) {
        if (covered + segments_[i].length > distance) return PointInSegment(i, distance - covered);
        covered += segments_[i].length;
        result = points_[i + 1];
    }
    // Reached when the distance equals the whole length: no strict test succeeds and the last
    // point is returned.
    return result;
}

}  // namespace GameTools
