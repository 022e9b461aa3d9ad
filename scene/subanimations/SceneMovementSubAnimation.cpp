/*
 * Turns a list of points into sprite positions in one of two ways. Straight paths are left to
 * walk_, which advances a walker of its own, while curves are computed here from the layer clock
 * as (clock - start_) × speed along a spline. Change reads the points and picks the way, and
 * Update then places the sprite until the path ends. A saved curve needs only its points, speed,
 * loop flag and start, while a straight walk also needs its walker.
 */
#include "scene/subanimations/SceneMovementSubAnimation.h"

#include <cmath>

#include "engine/core/Random.h"
#include "scene/SceneLayer.h"
#include "scene/SceneVariableReaders.h"
#include "scene/subanimations/SceneMovementSubAnimationState.h"
#include "tools/Spline.h"
#include "tools/Sprite2D.h"

namespace SceneTools {

namespace {

// Fresh and restored curves are built with the same step, so the same points give the same curve
// after loading.
constexpr float kCurveStep = 5.0f;

}  // namespace

SceneMovementSubAnimation::SceneMovementSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources,
                                                     SceneVariableManager* variables)
    : SceneSubAnimation(layer, resources, variables) {}

SceneMovementSubAnimation::~SceneMovementSubAnimation() = default;

void SceneMovementSubAnimation::Change(Node& element, float layerClock, float timeOffset, float delay) {
    BeginChange();
    walk_.ReadChange(element, GetVariables());
    // Cleared first, so a change without the attribute goes back to straight segments, whereas an
    // absent speed, loop or points keeps its earlier value.
    spline_ = false;
    ReadBool(element, "spline", spline_);
    if (spline_) {
        StartCurve(layerClock, timeOffset, delay);
    } else {
        walk_.StartSegments(timeOffset, delay);
    }
}

void SceneMovementSubAnimation::StartCurve(float layerClock, float timeOffset, float delay) {
    curve_.reset();
    std::vector<CorvaneEngine::Vector2>& points = walk_.points;
    if (points.size() < 2) return;
    // Offset and delay move the start into the past: at clock 10 with offset 2 and delay 1 the
    // start is 7, so an update at clock 10 is already 3 × speed along the curve.
    start_ = layerClock - timeOffset - delay;
    // Measured before the inner points go in, because the speed scaling below needs the length of
    // the path as given.
    float straightLength = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) straightLength += Distance(points[i - 1], points[i]);
    if (points.size() == 2) {
        // Two inner points make the curve bend: A along the chord, C further on, pushed to
        // either side by A × C / 2 of the chord's perpendicular.
        const CorvaneEngine::Vector2 p0 = points[0];
        const CorvaneEngine::Vector2 d{points[1].x - p0.x, points[1].y - p0.y};
        const CorvaneEngine::Vector2 perpendicular{-d.y, d.x};
        // With both draws at 0.5, a is 0.25, c is 0.75 and push is 0.09375. A chord from (0, 0) to
        // (100, 0) then gets the inner points (25, 9.375) and (75, -9.375).
        const float a = CorvaneEngine::RandomFloat() / 2.0f;
        const float c = 0.5f + CorvaneEngine::RandomFloat() / 2.0f;
        const float push = a * c / 2.0f;
        const CorvaneEngine::Vector2 q1{p0.x + a * d.x + push * perpendicular.x,
                                        p0.y + a * d.y + push * perpendicular.y};
        const CorvaneEngine::Vector2 q2{p0.x + c * d.x - push * perpendicular.x,
                                        p0.y + c * d.y - push * perpendicular.y};
        // The inner points become part of the walk's own list, so they are saved with it and a
        // restored curve bends the same way without new draws.
        points.insert(points.begin() + 1, {q1, q2});
    }
    BuildCurve();
    // Keeps the travel time of the straight path: with a straight length of 100, a curve of 120
    // raises a speed of 50 to 60, and both take 2 units of clock. The test avoids dividing by zero
    // when the points coincide.
    if (straightLength > 0.0f) walk_.speed *= curve_->GetLength() / straightLength;
}

void SceneMovementSubAnimation::BuildCurve() {
    curve_ = std::make_unique<GameTools::Spline>();
    for (const CorvaneEngine::Vector2& point : walk_.points) curve_->AddPoint(point);
    curve_->Build(kCurveStep);
}

void SceneMovementSubAnimation::SetPosition(const CorvaneEngine::Vector2& position) const {
    if (GameTools::Sprite2D* sprite = GetLayer()->GetSprite()) sprite->SetPosition(position);
}

void SceneMovementSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    if (!IsPlaying() || walk_.points.empty()) return;
    // One point gives neither a segment nor a curve, so the sprite is placed there once and
    // playing ends even when loop is set.
    if (walk_.points.size() == 1) {
        SetPosition(walk_.points.front());
        SetPlaying(false);
        return;
    }
    if (spline_) {
        UpdateCurve(layerClock);
        return;
    }
    CorvaneEngine::Vector2 position;
    const bool moving = walk_.Step(position);
    SetPosition(position);
    SetPlaying(moving || walk_.loop);
}

void SceneMovementSubAnimation::UpdateCurve(float layerClock) {
    if (walk_.paused || curve_ == nullptr) return;
    float distance = (layerClock - start_) * walk_.speed;
    const float length = curve_->GetLength();
    bool playing = distance < length;
    if (!playing && walk_.loop) {
        playing = true;
        // Takes off whole passes but leaves an exact multiple at the end of the curve. With length
        // 100, a distance of 250 becomes 50, while 200 becomes 100 and not 0. start_ stays as it
        // is, so each update reduces the full distance anew.
        if (length > 0.0f && distance > length) distance -= (std::ceil(distance / length) - 1.0f) * length;
    }
    SetPlaying(playing);
    SetPosition(curve_->GetPoint(distance));
}

std::unique_ptr<SceneSubAnimationState> SceneMovementSubAnimation::CreateState(uint32_t kind) const {
    auto state = std::make_unique<SceneMovementSubAnimationState>();
    state->kind = static_cast<int32_t>(kind);
    return state;
}

void SceneMovementSubAnimation::SaveState(SceneSubAnimationState& state) const {
    SceneSubAnimation::SaveState(state);
    if (IsInactive()) return;
    auto& movement = dynamic_cast<SceneMovementSubAnimationState&>(state);
    movement.spline = spline_;
    walk_.SaveInto(movement.walk, !spline_);
    if (spline_) movement.start = start_;
}

void SceneMovementSubAnimation::LoadState(const SceneSubAnimationState& state) {
    SceneSubAnimation::LoadState(state);
    if (IsInactive()) return;
    const auto& movement = dynamic_cast<const SceneMovementSubAnimationState&>(state);
    spline_ = movement.spline;
    walk_.LoadFrom(movement.walk, !spline_);
    if (!spline_) return;
    start_ = movement.start;
    // BuildCurve is used and not StartCurve, because the saved points already hold the inner
    // points and the saved speed is already scaled. Doing either again would change the path and
    // the pace.
    if (curve_ == nullptr && walk_.points.size() >= 2) BuildCurve();
}

}  // namespace SceneTools
