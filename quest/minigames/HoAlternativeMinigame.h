#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Ostrel {

class HoAlternativeMinigameState;

// Base of a game that replaces a hidden-object scene. The base does nothing and is never
// finished; a derived game keeps its own references and state.
class HoAlternativeMinigame {
public:
    // A place for a hint rune, in GUI coordinates.
    struct HintRectangle {
        float width = 0.0f;
        float height = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
    };

    HoAlternativeMinigame();
    virtual ~HoAlternativeMinigame();
    HoAlternativeMinigame(const HoAlternativeMinigame&) = delete;
    HoAlternativeMinigame& operator=(const HoAlternativeMinigame&) = delete;

    // held: the game stands still (paused, or the diary or map is open).
    virtual void Update(bool held);
    // Appends the places the hint button should point at.
    virtual void ShowHint(std::vector<HintRectangle>& rectangles);
    virtual bool IsFinished() const;
    virtual bool IsPanelFull() const;
    virtual void SendPanelTo(float x, float y);
    virtual void SetPanelCount(int count);
    virtual void StartFinal();
    virtual std::unique_ptr<HoAlternativeMinigameState> CreateState() const;
    virtual void SaveState(HoAlternativeMinigameState& state) const;
    virtual void LoadState(const HoAlternativeMinigameState& state);

protected:
    bool active_ = true;
    std::string animationName_ = "default";
};

}  // namespace Ostrel
