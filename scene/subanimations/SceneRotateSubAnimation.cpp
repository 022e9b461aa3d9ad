/*
 * Turns the layer's sprite about a pivot from one angle to another at a steady rate. Change
 * settles the angles, the pivot and the start, and Update derives the angle from (clock - start_)
 * × speed_ instead of adding to the last one, so no error builds up from frame to frame. start_ is
 * a layer clock value, so a restored turn goes on where it was only if that clock is restored as
 * well.
 */
#include "scene/subanimations/SceneRotateSubAnimation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayer.h"
#include "scene/SceneVariableReaders.h"
#include "scene/subanimations/SceneRotateSubAnimationState.h"
#include "scene/subanimations/SceneSpeedValue.h"
#include "tools/Sprite2D.h"

namespace SceneTools {

namespace {

bool Holds(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

}  // namespace

// Words are found anywhere in the text, so "topleft" and "left top" give the same pivot. For a
// size of 100 × 40 that is (0, 40), as y counts up from the bottom. An axis without a word stays
// in the middle, so "top" gives (50, 40), and "center" overrides any other word.
CorvaneEngine::Vector2 SceneRotateSubAnimation::PivotFromWords(std::string_view words,
                                                               const CorvaneEngine::Vector2& size) {
    CorvaneEngine::Vector2 pivot{size.x / 2.0f, size.y / 2.0f};
    if (Holds(words, "center")) return pivot;
    if (Holds(words, "left")) {
        pivot.x = 0.0f;
    } else if (Holds(words, "right")) {
        pivot.x = size.x;
    }
    if (Holds(words, "bottom")) {
        pivot.y = 0.0f;
    } else if (Holds(words, "top")) {
        pivot.y = size.y;
    }
    return pivot;
}

void SceneRotateSubAnimation::Change(Node& element, float layerClock, float timeOffset, float delay) {
    BeginChange();
    const SceneVariableManager* variables = GetVariables();
    if (const char* value = element.GetAttribute("speed")) speed_ = ParseSpeedValue(variables, value);
    ReadBool(element, "loop", loop_);
    const GameTools::Sprite2D* sprite = GetLayer()->GetSprite();
    if (const char* value = element.GetAttribute("angle")) {
        const std::string text = ResolveTrimmedText(variables, value);
        // Two numbers set both ends of the turn. A single one is only the target, and the turn
        // begins at the sprite's present angle. The text is already resolved here, so the parsers
        // get no variables.
        if (HasBlank(text)) {
            const CorvaneEngine::Vector2 angles = ParseFloatPairValue(nullptr, text);
            angleFrom_ = angles.x;
            angleTo_ = angles.y;
        } else {
            angleFrom_ = sprite != nullptr ? sprite->GetRotationAngle() : 0.0f;
            angleTo_ = ParseFloatValue(nullptr, text);
        }
    }
    const CorvaneEngine::Vector2 size =
        sprite != nullptr ? sprite->GetControl()->GetSize() : CorvaneEngine::Vector2{0.0f, 0.0f};
    // The middle is the fallback when neither attribute is given, and pivot words take precedence
    // over a point. Without a sprite the size is zero, so the fallback is (0, 0).
    pivot_ = {size.x / 2.0f, size.y / 2.0f};
    std::string words;
    if (ReadText(element, "pivot", words)) {
        pivot_ = PivotFromWords(words, size);
    } else {
        ReadFloatPair(element, "point", pivot_);
    }
    start_ = layerClock - timeOffset - delay;
}

void SceneRotateSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    if (!IsPlaying() || paused_) return;
    // The amount turned carries no direction, which comes from the blend below. From 90 to 30 at
    // speed 20, after 1.5 units of clock, turned is 30 of a span of 60, so f is 0.5 and the angle
    // is 60.
    float turned = (layerClock - start_) * speed_;
    const float span = std::fabs(angleTo_ - angleFrom_);
    SetPlaying(turned <= span);
    if (!IsPlaying() && loop_) {
        SetPlaying(true);
        // Carries the overshoot into the next round: with span 90 and speed 45, a turned value of
        // 99 puts the start 0.2 before the clock, so turned becomes 9. speed_ cannot be 0 here,
        // because turned would then be 0 and not above the span.
        start_ = layerClock - (turned - span) / speed_;
        turned = (layerClock - start_) * speed_;
    }
    float angle = angleTo_;
    // Equal angles would divide by zero, so the target is used as it is. Past the end, the clamp
    // gives exactly angleTo_, which is still applied in the update that stops playing.
    if (span > 0.0f) {
        const float f = std::clamp(turned / span, 0.0f, 1.0f);
        angle = (1.0f - f) * angleFrom_ + f * angleTo_;
    }
    if (GameTools::Sprite2D* sprite = GetLayer()->GetSprite()) sprite->SetRotation(pivot_, angle);
}

std::unique_ptr<SceneSubAnimationState> SceneRotateSubAnimation::CreateState(uint32_t kind) const {
    auto state = std::make_unique<SceneRotateSubAnimationState>();
    state->kind = static_cast<int32_t>(kind);
    return state;
}

void SceneRotateSubAnimation::SaveState(SceneSubAnimationState& state) const {
    SceneSubAnimation::SaveState(state);
    if (IsInactive()) return;
    auto& rotate = dynamic_cast<SceneRotateSubAnimationState&>(state);
    rotate.angleFrom = angleFrom_;
    rotate.start = start_;
    rotate.angleTo = angleTo_;
    rotate.pivot = pivot_;
    rotate.speed = speed_;
    rotate.loop = loop_;
}

void SceneRotateSubAnimation::LoadState(const SceneSubAnimationState& state) {
    SceneSubAnimation::LoadState(state);
    // SaveState writes none of these fields for an inactive rotation, so the present values are
    // kept instead of being replaced by defaults.
    if (IsInactive()) return;
    const auto& rotate = dynamic_cast<const SceneRotateSubAnimationState&>(state);
    angleFrom_ = rotate.angleFrom;
    start_ = rotate.start;
    angleTo_ = rotate.angleTo;
    pivot_ = rotate.pivot;
    speed_ = rotate.speed;
    loop_ = rotate.loop;
}

}  // namespace SceneTools
