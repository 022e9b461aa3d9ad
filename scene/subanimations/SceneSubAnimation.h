#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "tools/XMLNode.h"

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {

class SceneLayer;
class SceneSubAnimationState;
class SceneVariableManager;

// The running side of one kind of property on one layer. It takes descriptions ("changes")
// from events and the scene player, advances on the layer's clock, reports whether it plays
// and pulses its complete flag for one frame after it stopped, and saves its flags (and
// its kind's fields) into a state object. A new one is inactive until its first change;
// an inactive one is neither updated nor paused.
class SceneSubAnimation {
public:
    using Node = GameTools::XMLNode<char>;

    SceneSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources, SceneVariableManager* variables);
    virtual ~SceneSubAnimation() = default;
    SceneSubAnimation(const SceneSubAnimation&) = delete;
    SceneSubAnimation& operator=(const SceneSubAnimation&) = delete;

    // Base: complete becomes true when the sub-animation was seen playing at the previous
    // update and no longer plays; then was playing takes playing.
    virtual void Update(float layerClock);
    virtual void SetPaused(bool paused);
    virtual bool IsPlaying() const { return playing_; }
    virtual void SetVariableManager(SceneVariableManager* variables) { variables_ = variables; }
    // Takes a description; only what the element gives is overwritten.
    virtual void Change(Node& element, float layerClock, float timeOffset, float delay) = 0;
    // A new state object of the kind's state class, tagged with the kind.
    virtual std::unique_ptr<SceneSubAnimationState> CreateState(uint32_t kind) const;
    virtual void SaveState(SceneSubAnimationState& state) const;
    virtual void LoadState(const SceneSubAnimationState& state);

    bool IsComplete() const { return complete_; }
    bool IsInactive() const { return inactive_; }
    bool WasPlaying() const { return wasPlaying_; }
    // The layer container clears the pulse before each update.
    void ClearComplete() { complete_ = false; }

protected:
    // What every change does first: active, playing, not yet seen playing.
    void BeginChange();
    void SetInactive(bool inactive) { inactive_ = inactive; }
    void SetPlaying(bool playing) { playing_ = playing; }
    // When the kind's progress starts: layer clock - offset, later by the delay, or, for a
    // delay below -0.0001, by a random part of the duration (one draw of the engine random).
    static float StartTime(float layerClock, float timeOffset, float delay, float duration);

    // Attribute readers with variable references resolved; each leaves `out` alone and
    // answers false when the element lacks the attribute.
    bool ReadText(Node& element, std::string_view name, std::string& out) const;
    // ReadText for a text the place's saved state keeps as a short string: a longer one
    // (a variable's value, say) is refused with an error line naming the attribute and the
    // layer, and answers false with `out` left alone, so the place still saves.
    bool ReadSavedText(Node& element, std::string_view name, std::string& out) const;
    bool ReadFloat(Node& element, std::string_view name, float& out) const;
    bool ReadBool(Node& element, std::string_view name, bool& out) const;
    bool ReadUInt(Node& element, std::string_view name, uint32_t& out) const;
    bool ReadFloatPair(Node& element, std::string_view name, CorvaneEngine::Vector2& out) const;
    bool ReadIntPair(Node& element, std::string_view name, std::array<int32_t, 2>& out) const;
    bool ReadColor(Node& element, std::string_view name, CorvaneEngine::Color& out) const;

    SceneLayer* GetLayer() const { return layer_; }
    GameTools::DataKeeper* GetResources() const { return resources_; }
    SceneVariableManager* GetVariables() const { return variables_; }

private:
    SceneLayer* layer_;
    GameTools::DataKeeper* resources_;
    SceneVariableManager* variables_;
    bool wasPlaying_ = false;
    bool playing_ = false;
    bool complete_ = false;
    bool inactive_ = true;
};

}  // namespace SceneTools
