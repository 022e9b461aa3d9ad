#pragma once

#include <cstdint>
#include <vector>

namespace CorvaneEngine {

class Sound;

// One named set of interface sounds: its sounds in the order they were added and the
// rotation index of the last one played. Owns its sounds: they are destroyed through the
// engine sound manager with the set.
class GUISoundSet {
public:
    GUISoundSet() = default;
    ~GUISoundSet();
    GUISoundSet(const GUISoundSet&) = delete;
    GUISoundSet& operator=(const GUISoundSet&) = delete;

    void Add(Sound* sound) { sounds_.push_back(sound); }
    // The next sound in rotation: the index steps on and wraps to the first sound, so a
    // new set of several sounds starts with its second. Null for a set without sounds.
    Sound* Next();

    uint32_t GetIndex() const { return index_; }
    const std::vector<Sound*>& GetSounds() const { return sounds_; }

private:
    uint32_t index_ = 0;
    std::vector<Sound*> sounds_;
};

}  // namespace CorvaneEngine
