#include "quest/hints/GlintSequence.h"

#include <utility>

#include "quest/hints/Glint.h"

namespace Ostrel {

GlintSequence::GlintSequence(std::string name, const GlintTiming& timing)
    : name_(std::move(name)), delay_(timing.firstDelay), timing_(timing) {}

GlintSequence::~GlintSequence() = default;

void GlintSequence::Update(float frameTime) {
    if (glints_.empty() || !IsActive()) return;
    elapsed_ += frameTime;
    if (elapsed_ < delay_) return;
    elapsed_ = 0.0f;
    if (Glint* glint = NextPlayableGlint()) glint->Start();
}

// The glint after a wrap (the first of the file) waits the cycle pause, every other one
// the interval.
Glint* GlintSequence::NextPlayableGlint() {
    const uint32_t count = static_cast<uint32_t>(glints_.size());
    for (uint32_t tries = 0; tries <= count; ++tries) {
        ++index_;
        if (index_ >= count) {
            index_ = 0;
            delay_ = timing_.cyclePause;
        } else {
            delay_ = timing_.interval;
        }
        Glint* glint = glints_[index_];
        if (glint->HasOpenQuests() && glint->CanPlay()) return glint;
    }
    return nullptr;
}

}  // namespace Ostrel
