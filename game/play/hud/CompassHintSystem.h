/*
 * Hands back the two pointers it was built with, plus a list, a time and a counter that keep their
 * initial empty and zero values, since no method here changes them.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace CorvaneEngine {
class GUIWindow;
}
namespace GameTools {
class DataKeeper;
}

namespace TheGame {

// A holder the HUD keeps for compass hints; it holds no hints in this game.
class CompassHintSystem {
public:
    struct Hint {};

    CompassHintSystem(GameTools::DataKeeper* resources, CorvaneEngine::GUIWindow* hintWindow)
        : resources_(resources), hintWindow_(hintWindow) {}
    virtual ~CompassHintSystem() = default;

    GameTools::DataKeeper* GetResources() const { return resources_; }
    CorvaneEngine::GUIWindow* GetHintWindow() const { return hintWindow_; }
    const std::vector<std::unique_ptr<Hint>>& GetHints() const { return hints_; }
    float GetTime() const { return time_; }
    int32_t GetCounter() const { return counter_; }

private:
    // Neither this nor the window is owned: the default destructor frees neither, so their
    // lifetime is managed elsewhere.
    GameTools::DataKeeper* resources_;
    CorvaneEngine::GUIWindow* hintWindow_;
    std::vector<std::unique_ptr<Hint>> hints_;
    float time_ = 0.0f;
    int32_t counter_ = 0;
};

}  // namespace TheGame
