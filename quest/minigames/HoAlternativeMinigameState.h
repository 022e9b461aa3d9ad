#pragma once

#include <string>

namespace Ostrel {

// The saved state of a game that replaces a hidden-object scene. The base keeps nothing;
// a derived game's state writes and reads its own file.
class HoAlternativeMinigameState {
public:
    HoAlternativeMinigameState() = default;
    virtual ~HoAlternativeMinigameState() = default;

    virtual void Save(const std::u16string& path);
    virtual void Load(const std::u16string& path);
};

}  // namespace Ostrel
