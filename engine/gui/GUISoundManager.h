#pragma once

#include "engine/gui/GUISoundSet.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace CorvaneEngine {

// Named sets of interface sounds that the widgets play: each request plays the next sound
// of its set in rotation, so repeated clicks do not always sound the same. The GUI manager
// owns one and hands it to its buttons, check boxes and sliders; the game fills it at
// start-up from its GUI sound list. Without an engine sound manager nothing is added or
// played; an unknown set name plays nothing.
class GUISoundManager {
public:
    GUISoundManager() = default;
    ~GUISoundManager() = default;
    GUISoundManager(const GUISoundManager&) = delete;
    GUISoundManager& operator=(const GUISoundManager&) = delete;

    // Creates the sound and appends it to the set (made on first use). An empty set name
    // or file name changes nothing.
    void AddSound(const std::string& setName, const std::string& fileName, bool storeInMemory);
    void PlaySound(std::string_view setName);

    // The set of that name, or null.
    const GUISoundSet* FindSet(std::string_view setName) const;
    size_t GetSetCount() const { return sets_.size(); }

private:
    std::map<std::string, std::unique_ptr<GUISoundSet>, std::less<>> sets_;
};

}  // namespace CorvaneEngine
