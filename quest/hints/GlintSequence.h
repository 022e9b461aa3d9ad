#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Ostrel {

class Glint;

// The timing the game logic hands to the glints of a place: the first glint plays after
// the first delay, each next one after the interval, and the first of the file is followed
// by the cycle pause. The reserved value is kept and never read.
struct GlintTiming {
    int32_t reserved = 0;
    float interval = 6.0f;
    float cyclePause = 9.0f;
    float firstDelay = 5.0f;
};

// The timed cycle of the glints of one scene: the place's own scene (empty name) or one
// subscreen. While active it starts the next playable glint each time its delay runs out.
class GlintSequence {
public:
    GlintSequence(std::string name, const GlintTiming& timing);
    virtual ~GlintSequence();
    GlintSequence(const GlintSequence&) = delete;
    GlintSequence& operator=(const GlintSequence&) = delete;

    void AddGlint(Glint* glint) { glints_.push_back(glint); }

    // Advances by the frame time while active. When the delay has run out, the next glint
    // with open quests whose layer takes input and is shown starts playing; glints that
    // cannot play are passed over, at most once round the whole cycle.
    void Update(float frameTime);

    const std::string& GetName() const { return name_; }
    bool IsActive() const { return active_ != 0; }
    void SetActive(bool active) { active_ = active ? 1 : 0; }
    const std::vector<Glint*>& GetGlints() const { return glints_; }
    float GetElapsedTime() const { return elapsed_; }
    float GetCurrentDelay() const { return delay_; }
    uint32_t GetCurrentIndex() const { return index_; }
    const GlintTiming& GetTiming() const { return timing_; }

private:
    Glint* NextPlayableGlint();

    std::string name_;
    uint8_t active_ = 0;
    std::vector<Glint*> glints_;
    float elapsed_ = 0.0f;
    float delay_;
    uint32_t index_ = 0;
    GlintTiming timing_;
};

}  // namespace Ostrel
