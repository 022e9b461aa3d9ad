/*
 * Moves a position along straight segments by letting an animation control count through the
 * points as frames. Points, speed and loop must be set before StartSegments, which turns the
 * starting distance into a segment and a fraction of it. Each Step then advances the walker and
 * blends the two points around its time. Frames take equal time at a fixed walker speed, so that
 * speed is worked out again from the segment length before every advance. LoadFrom can bring back
 * a saved walker in place of a new start.
 */
#include "scene/subanimations/ScenePointWalk.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/AnimationControl.h"
#include "scene/SceneVariableReaders.h"
#include "scene/subanimations/ScenePointWalkState.h"
#include "scene/subanimations/SceneSpeedValue.h"

namespace SceneTools {

namespace {

constexpr float kSamePoint = 0.0001f;
constexpr float kShortestSegment = 0.0001f;
constexpr float kAtEnd = 0.0001f;
constexpr int32_t kWalkAnimation = 0;

}  // namespace

float Distance(const CorvaneEngine::Vector2& a, const CorvaneEngine::Vector2& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

ScenePointWalk::ScenePointWalk() = default;
ScenePointWalk::~ScenePointWalk() = default;

// An absent attribute or list leaves the earlier value in place, so a change can alter the speed
// alone and keep the points.
void ScenePointWalk::ReadChange(GameTools::XMLNode<char>& element, const SceneVariableManager* variables) {
    if (const char* value = element.GetAttribute("speed")) speed = ParseSpeedValue(variables, value);
    if (const char* value = element.GetAttribute("loop")) loop = ParseBoolValue(variables, value);
    GameTools::XMLNode<char>* list = element.FindChild("points");
    if (list == nullptr) return;
    points.clear();
    for (size_t i = 0; i < list->GetChildCount(); ++i) {
        const char* text = list->GetChild(i)->GetText();
        const Vector2 point = ParseFloatPairValue(variables, text != nullptr ? text : "");
        // Compares with the last point kept, not the last one read, so tiny steps add up: of x
        // values 0, 0.00008 and 0.00016 at equal y, the second is dropped and the third is kept.
        if (!points.empty() && std::fabs(point.x - points.back().x) <= kSamePoint &&
            std::fabs(point.y - points.back().y) <= kSamePoint) {
            continue;
        }
        points.push_back(point);
    }
}

// Needs at least two points, which StartSegments checks. With x values 0, 100 and 150 and a
// distance of 120, the first segment takes off 100, so the indices become 1 and 2 and 20 is
// returned.
float ScenePointWalk::FindSegment(float distance) {
    const size_t n = points.size();
    if (loop) {
        float total = 0.0f;
        for (size_t i = 1; i < n; ++i) total += Distance(points[i - 1], points[i]);
        // Whole passes are taken off at once: a long offset never walks pass by pass.
        if (total > 0.0f && distance >= total) distance = std::fmod(distance, total);
    }
    size_t h = 1;
    float length = Distance(points[0], points[1]);
    // The length test ends the search at a segment of zero length. Without it, a looping walk
    // whose points all coincide would go round for ever, taking off nothing.
    while (length > 0.0f && distance >= length) {
        distance -= length;
        ++h;
        // h is the index of the segment's end point, so wrapping goes to 1, the end of the first
        // segment, and not to 0.
        if (h == n) h = loop ? 1 : n - 1;
        length = Distance(points[h - 1], points[h]);
        // A walk that does not loop stays on its last segment, taking its length off.
        if (!loop && h == n - 1 && distance >= length) distance = std::fmod(distance, length);
    }
    indexA_ = static_cast<uint32_t>(h - 1);
    indexB_ = static_cast<uint32_t>(h);
    return distance;
}

void ScenePointWalk::StartSegments(float timeOffset, float delay) {
    walker_.reset();
    const size_t n = points.size();
    if (n < 2) return;
    walker_ = std::make_unique<CorvaneEngine::AnimationControl>(static_cast<uint32_t>(n),
                                                                CorvaneEngine::AnimationControl::kPlain);
    walker_->SetAnimation(kWalkAnimation, 0, static_cast<uint32_t>(n - 1));
    walker_->currentAnimation = kWalkAnimation;
    walker_->loop = loop;
    const float left = FindSegment((timeOffset + delay) * speed);
    const float length = Distance(points[indexA_], points[indexB_]);
    // In walker time a whole number is a point: 20 left on the segment from point 1 to point 2,
    // which is 50 long, gives 1 + 20 / 50 = 1.4.
    walker_->time = static_cast<float>(indexA_) + (length > 0.0f ? left / length : 0.0f);
    SetWalkerSpeed(length);
    // Comes after the time is set, since the random time has to replace it.
    if (delay < 0.0f) walker_->SetRandomTime();
    walker_->playing = true;
    walker_->complete = false;
}

// Step then gives the last point and false until StartSegments or LoadFrom makes a walker again.
void ScenePointWalk::DropWalker() { walker_.reset(); }

void ScenePointWalk::SetWalkerSpeed(float segmentLength) {
    // Converts linear speed to segments per unit of time: 50 on a segment of 200 gives 0.25, so it
    // takes 4 units. A negative speed loses its sign here, and a segment too short to divide by
    // gets 0.
    walker_->speed = segmentLength > kShortestSegment ? std::fabs(speed) / segmentLength : 0.0f;
}

bool ScenePointWalk::Step(Vector2& value) {
    // The list must not be empty, as back() has no element to give then; the movement's Update
    // returns before calling in that case.
    if (walker_ == nullptr || indexA_ >= points.size() || indexB_ >= points.size()) {
        value = points.back();
        return false;
    }
    // The indices are still those of the previous step, so the speed fits the segment on which
    // this advance begins.
    SetWalkerSpeed(Distance(points[indexA_], points[indexB_]));
    walker_->Update();
    indexA_ = std::min<uint32_t>(walker_->frameA, static_cast<uint32_t>(points.size() - 1));
    indexB_ = std::min<uint32_t>(walker_->frameB, static_cast<uint32_t>(points.size() - 1));
    const float f = std::clamp(walker_->blend, 0.0f, 1.0f);
    const Vector2& a = points[indexA_];
    const Vector2& b = points[indexB_];
    value = {(1.0f - f) * a.x + f * b.x, (1.0f - f) * a.y + f * b.y};
    return Distance(value, b) > kAtEnd;
}

void ScenePointWalk::SetPaused(bool pause) {
    // The flag is kept outside the walker too, because a curve walk has no use for a walker and
    // reads only the flag.
    if (walker_ != nullptr) walker_->paused = pause;
    paused = pause;
}

void ScenePointWalk::SaveInto(ScenePointWalkState& state, bool segments) const {
    state.loop = loop;
    state.points = points;
    state.speed = speed;
    if (!segments) return;
    if (walker_ != nullptr) state.walker.CopyFrom(*walker_);
    state.indexA = static_cast<int32_t>(indexA_);
    state.indexB = static_cast<int32_t>(indexB_);
}

void ScenePointWalk::LoadFrom(const ScenePointWalkState& state, bool segments) {
    loop = state.loop;
    points = state.points;
    speed = state.speed;
    if (!segments) return;
    // A walk saved before it ever ran has no walker: restoring one would make up a current
    // animation that the next save writes back differently.
    if (state.walker.currentAnimation < 0) {
        walker_.reset();
    } else {
        // One frame per point is expected. A walk saved with three points has last frame 2, so the
        // new walker gets 2 + 1 = 3 frames before the saved values are applied.
        if (walker_ == nullptr || walker_->frameCount != std::max<size_t>(points.size(), 1)) {
            walker_ = std::make_unique<CorvaneEngine::AnimationControl>(
                static_cast<uint32_t>(state.walker.lastFrame) + 1, CorvaneEngine::AnimationControl::kPlain);
        }
        state.walker.ApplyTo(*walker_);
    }
    indexA_ = static_cast<uint32_t>(state.indexA);
    indexB_ = static_cast<uint32_t>(state.indexB);
}

}  // namespace SceneTools
