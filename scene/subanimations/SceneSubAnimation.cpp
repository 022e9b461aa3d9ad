/*
 * Holds the flags and helpers that the kinds of sub-animation share. BeginChange sets the flags
 * for a new run, Update compares the playing flag with the one it saw last to detect the end, and
 * the state methods copy all four flags. The attribute readers go through WithAttribute, which
 * runs the parser only when the attribute exists, so a missing one leaves the caller's value
 * alone.
 */
#include "scene/subanimations/SceneSubAnimation.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileBinary.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"
#include "scene/SceneLayer.h"
#include "scene/SceneVariableReaders.h"
#include "scene/subanimations/SceneSubAnimationState.h"

namespace SceneTools {

namespace {

// A delay between this and 0 still counts as a plain delay, so a tiny negative rounding remainder
// does not bring in the random start.
constexpr float kRandomDelayBelow = -0.0001f;

// Runs `read` on the attribute's value when the element has one.
template <typename Read>
bool WithAttribute(GameTools::XMLNode<char>& element, std::string_view name, Read read) {
    const char* value = element.GetAttribute(name);
    if (value == nullptr) return false;
    read(std::string_view(value));
    return true;
}

}  // namespace

// The pointers are kept but not owned, so what they point to must outlive this object's use of
// them.
SceneSubAnimation::SceneSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources,
                                     SceneVariableManager* variables)
    : layer_(layer), resources_(resources), variables_(variables) {}

void SceneSubAnimation::Update(float) {
    // If a kind stops itself during one update, after calling this, the next update raises the
    // flag and the one after does not raise it again. Nothing here lowers it; that takes
    // ClearComplete.
    if (!playing_ && wasPlaying_) complete_ = true;
    wasPlaying_ = playing_;
}

void SceneSubAnimation::SetPaused(bool) {}

std::unique_ptr<SceneSubAnimationState> SceneSubAnimation::CreateState(uint32_t kind) const {
    // A kind with fields of its own overrides this, because its SaveState casts the object to its
    // own state class.
    auto state = std::make_unique<SceneSubAnimationState>();
    state->kind = static_cast<int32_t>(kind);
    return state;
}

void SceneSubAnimation::SaveState(SceneSubAnimationState& state) const {
    state.inactive = inactive_;
    state.playing = playing_;
    state.complete = complete_;
    state.wasPlaying = wasPlaying_;
}

void SceneSubAnimation::LoadState(const SceneSubAnimationState& state) {
    // Kinds call this base method first and then test IsInactive, so the flag must already hold
    // the loaded value.
    inactive_ = state.inactive;
    playing_ = state.playing;
    complete_ = state.complete;
    wasPlaying_ = state.wasPlaying;
}

void SceneSubAnimation::BeginChange() {
    inactive_ = false;
    // A run that stops before its first update therefore gives no complete pulse.
    wasPlaying_ = false;
    playing_ = true;
}

float SceneSubAnimation::StartTime(float layerClock, float timeOffset, float delay, float duration) {
    // With clock 10 and offset 2 the start is 8: a delay of 0.5 makes it 8.5, while a delay of -1
    // with duration 4 and a draw of 0.25 makes it 9. How far the delay lies below the limit does
    // not matter.
    const float start = layerClock - timeOffset;
    if (delay < kRandomDelayBelow) return start + CorvaneEngine::RandomFloat() * duration;
    return start + delay;
}

bool SceneSubAnimation::ReadText(Node& element, std::string_view name, std::string& out) const {
    return WithAttribute(element, name, [&](std::string_view value) { out = ResolveVariableText(variables_, value); });
}

bool SceneSubAnimation::ReadSavedText(Node& element, std::string_view name, std::string& out) const {
    // Read into a local first, so a refused text never reaches the caller's string.
    std::string text;
    if (!ReadText(element, name, text)) return false;
    constexpr size_t kLongest = CorvaneEngine::FileBinary::kMaxShortStringLength;
    // A text of exactly the greatest length is still taken.
    if (text.size() > kLongest) {
        const std::string layer = layer_ != nullptr ? layer_->GetPath() : std::string();
        CorvaneEngine::LogError(u"(SceneSubAnimation): the value of \"" + CorvaneEngine::ToWideString(name) +
                                u"\" for layer '" + CorvaneEngine::ToWideString(layer) + u"' is longer than " +
                                CorvaneEngine::UIntToWString(kLongest) +
                                u" characters and is not taken: the place's state could not be saved with it");
        return false;
    }
    out = std::move(text);
    return true;
}

// As in the other readers, true says that the attribute was present, not that its text was well
// formed.
bool SceneSubAnimation::ReadFloat(Node& element, std::string_view name, float& out) const {
    return WithAttribute(element, name, [&](std::string_view value) { out = ParseFloatValue(variables_, value); });
}

bool SceneSubAnimation::ReadBool(Node& element, std::string_view name, bool& out) const {
    return WithAttribute(element, name, [&](std::string_view value) { out = ParseBoolValue(variables_, value); });
}

bool SceneSubAnimation::ReadUInt(Node& element, std::string_view name, uint32_t& out) const {
    return WithAttribute(element, name, [&](std::string_view value) { out = ParseUIntValue(variables_, value); });
}

bool SceneSubAnimation::ReadFloatPair(Node& element, std::string_view name, CorvaneEngine::Vector2& out) const {
    return WithAttribute(element, name, [&](std::string_view value) { out = ParseFloatPairValue(variables_, value); });
}

bool SceneSubAnimation::ReadIntPair(Node& element, std::string_view name, std::array<int32_t, 2>& out) const {
    return WithAttribute(element, name, [&](std::string_view value) { out = ParseIntPairValue(variables_, value); });
}

bool SceneSubAnimation::ReadColor(Node& element, std::string_view name, CorvaneEngine::Color& out) const {
    return WithAttribute(element, name, [&](std::string_view value) { out = ParseColorValue(variables_, value); });
}

}  // namespace SceneTools
