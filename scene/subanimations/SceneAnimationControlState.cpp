/*
 * Carries the playback of an animation control through a plain value object and through a binary
 * block. CopyFrom takes the fields off a live control and ApplyTo puts them back, while the write
 * and read functions move part of them to and from a file. The animation id and its frame range
 * are not in that block, so reading leaves those three fields as they were.
 */
#include "scene/subanimations/SceneAnimationControlState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "engine/graphics/AnimationControl.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

void SceneAnimationControlState::CopyFrom(CorvaneEngine::AnimationControl& control) {
    speed = control.speed;
    time = control.time;
    loop = control.loop;
    interpolate = control.interpolate;
    playing = control.playing;
    paused = control.paused;
    finished = control.complete;
    currentAnimation = control.currentAnimation;
    frameA = static_cast<int32_t>(control.frameA);
    frameB = static_cast<int32_t>(control.frameB);
    blend = control.blend;
    // The id that finds the range is also kept as animationId, so that ApplyTo can set the same
    // range under it again.
    const CorvaneEngine::AnimationControl::Range& range = control.animations[control.currentAnimation];
    animationId = control.currentAnimation;
    firstFrame = static_cast<int32_t>(range.first);
    lastFrame = static_cast<int32_t>(range.last);
}

void SceneAnimationControlState::ApplyTo(CorvaneEngine::AnimationControl& control) const {
    // The range goes in before the playback fields, so whatever this call does to the time or the
    // current animation is overwritten by the saved values below.
    control.SetAnimation(animationId, static_cast<uint32_t>(firstFrame), static_cast<uint32_t>(lastFrame));
    control.time = 0.0f;
    control.currentAnimation = animationId;
    control.speed = speed;
    control.time = time;
    control.loop = loop;
    control.interpolate = interpolate;
    control.playing = playing;
    control.paused = paused;
    control.complete = finished;
    // After CopyFrom this equals animationId, but ReadAnimationControlState sets only
    // currentAnimation, so the two may differ then and this one wins.
    control.currentAnimation = currentAnimation;
    control.frameA = static_cast<uint32_t>(frameA);
    control.frameB = static_cast<uint32_t>(frameB);
    control.blend = blend;
}

void WriteAnimationControlState(CorvaneEngine::FileBinary& file, const SceneAnimationControlState& state) {
    WriteF32(file, state.speed);
    WriteF32(file, state.time);
    WriteFlag(file, state.loop);
    WriteFlag(file, state.interpolate);
    WriteFlag(file, state.playing);
    // Signed values go out as their 32-bit pattern: -1 is written as 0xFFFFFFFF, and the reader's
    // cast gives -1 again.
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(state.currentAnimation));
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(state.frameA));
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(state.frameB));
    WriteF32(file, state.blend);
}

void ReadAnimationControlState(CorvaneEngine::FileBinary& file, SceneAnimationControlState& state) {
    state.speed = CorvaneEngine::ReadF32(file);
    state.time = CorvaneEngine::ReadF32(file);
    file.ReadBool(state.loop);
    file.ReadBool(state.interpolate);
    file.ReadBool(state.playing);
    state.currentAnimation = static_cast<int32_t>(CorvaneEngine::ReadU32(file));
    state.frameA = static_cast<int32_t>(CorvaneEngine::ReadU32(file));
    state.frameB = static_cast<int32_t>(CorvaneEngine::ReadU32(file));
    state.blend = CorvaneEngine::ReadF32(file);
    // Reset by hand, since a state object filled earlier would otherwise keep its old flags.
    state.paused = false;
    state.finished = false;
}

}  // namespace SceneTools
