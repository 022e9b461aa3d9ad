/*
 * Turns elapsed frame time into two frame numbers and a blend weight. Update moves time on with
 * Advance, lets ClampTime wrap or stop it within the current range, then maps it to frames and
 * mirrors the result for a backward range. Time counts up from 0 in both directions, so the order
 * of first and last sets the direction; a negative speed just stands still. Save and Load have to
 * keep the same fields in the same order.
 */
#include "engine/graphics/AnimationControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/FileBinary.h"
#include "engine/core/Random.h"
#include "engine/core/TimerManager.h"

namespace CorvaneEngine {

namespace {

constexpr float kSpeedTolerance = 0.0001f;
// A looping time this many spans past the range wraps in one step rather than by
// repeated subtraction.
constexpr float kWrapsBySubtraction = 16.0f;

template <typename T>
T ReadValue(FileBinary& file) {
    T value{};
    file.Read(&value, sizeof(T), 1);
    return value;
}

template <typename T>
void WriteValue(FileBinary& file, T value) {
    file.Write(&value, sizeof(T), 1);
}

float FrameTime() {
    TimerManager* timers = TimerManager::Instance();
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

}  // namespace

AnimationControl::AnimationControl(uint32_t frameCount, uint32_t mode) : mode(mode), frameCount(frameCount) {
    SetAnimation(kWholeRange, 0, frameCount - 1);
}

AnimationControl::~AnimationControl() = default;

// An id without a range gets a new one with first and last 0, because the map's operator[] inserts
// it.
AnimationControl::Range& AnimationControl::CurrentRange() { return animations[currentAnimation]; }

void AnimationControl::SetAnimation(int32_t id, uint32_t first, uint32_t last) { animations[id] = Range{first, last}; }

void AnimationControl::SetRandomTime() {
    const Range& range = CurrentRange();
    time = static_cast<float>(std::llabs(static_cast<int64_t>(range.last) - static_cast<int64_t>(range.first))) *
           RandomFloat();
}

void AnimationControl::Advance() {
    if (!playing || paused || speed <= kSpeedTolerance) return;
    float step = FrameTime() * speed;
    if (oneFrameStep) step = std::min(step, 1.0f);
    time += step;
}

void AnimationControl::ClampTime(uint64_t lastStep) {
    // Only a damaged saved record gives a time before the range or no number at all.
    if (!std::isfinite(time) || time < 0.0f) time = 0.0f;
    const float last = static_cast<float>(lastStep);
    if (loop && lastStep != 0) {
        // With last 3, a time of 7 is subtracted down to 1, while 50 goes through fmod to 2. By
        // subtraction alone, a huge time could lose each step to rounding and never leave the
        // loop.
        if (time >= last * kWrapsBySubtraction) time = std::fmod(time, last);
        while (time >= last) time -= last;
    } else if (time >= last) {
        time = last;
        playing = false;
        complete = true;
    }
}

void AnimationControl::Update() {
    // A single frame never changes (nor does a control of no frames at all).
    if (frameCount <= 1) return;
    const Range range = CurrentRange();
    const bool backward = range.first > range.last;
    const uint32_t low = std::min(range.first, range.last);
    // Counted in 64 bits, since a range from 0 to the largest uint32_t would overflow to 0.
    uint64_t n = uint64_t{std::max(range.first, range.last)} - low + 1;
    if (mode == kCyclic && (backward || loop)) ++n;

    Advance();
    ClampTime(n - 1);

    const uint64_t i = static_cast<uint64_t>(time);
    uint64_t a = i;
    uint64_t b = i + 1 >= n ? i : i + 1;
    float weight = time - static_cast<float>(i);
    // Frames 3 to 0 in mode 0 give n = 4; at time 0.25 the forward pair 0 and 1 becomes a = 2 and
    // b = 3 with weight 0.75, so frame 3 still dominates.
    if (backward) {
        a = n - b - 1;
        b = n - i - 1;
        weight = 1.0f - weight;
    }
    blend = interpolate ? weight : 0.0f;
    // The extra step of mode 1 can point past the last frame: looping over all of frames 0 to 3,
    // time 3.5 gives b = 4, which becomes frame 0 and closes the loop.
    frameA = a + low < frameCount ? static_cast<uint32_t>(a + low) : 0;
    frameB = b + low < frameCount ? static_cast<uint32_t>(b + low) : 0;
}

void AnimationControl::Save(FileBinary& file) const {
    WriteValue(file, speed);
    WriteValue(file, time);
    WriteValue<uint8_t>(file, loop ? 1 : 0);
    WriteValue<uint8_t>(file, interpolate ? 1 : 0);
    WriteValue<uint8_t>(file, playing ? 1 : 0);
    WriteValue<uint8_t>(file, complete ? 1 : 0);
    WriteValue(file, currentAnimation);
    WriteValue(file, frameA);
    WriteValue(file, frameB);
    WriteValue(file, blend);
}

void AnimationControl::Load(FileBinary& file) {
    speed = ReadValue<float>(file);
    time = ReadValue<float>(file);
    file.ReadBool(loop);
    file.ReadBool(interpolate);
    file.ReadBool(playing);
    file.ReadBool(complete);
    currentAnimation = ReadValue<int32_t>(file);
    frameA = ReadValue<uint32_t>(file);
    frameB = ReadValue<uint32_t>(file);
    blend = ReadValue<float>(file);
}

}  // namespace CorvaneEngine
