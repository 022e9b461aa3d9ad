#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/core/Vector2.h"

namespace CorvaneEngine {
class GUIWindow;
}
namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {

// The nine hint arrow pictures; one at a time is shown centred on a point: it fades in
// within 0.5 s, starts fading out at 1.5 s and is gone at about 2 s.
class HintArrowsManager {
public:
    enum Arrow { kLeft, kRight, kRightDown, kUp, kDown, kLeftUp, kRightUp, kBack, kForward, kArrowCount, kNone = -1 };

    HintArrowsManager(CorvaneEngine::GUIWindow* parent, GameTools::DataKeeper* resources);
    virtual ~HintArrowsManager();
    HintArrowsManager(const HintArrowsManager&) = delete;
    HintArrowsManager& operator=(const HintArrowsManager&) = delete;

    // The arrow a cursor name selects ("arrow_into" is up); kNone for any other name.
    static Arrow ArrowFor(std::string_view name);
    // The sprite shown; null while another arrow is on view or for an unknown name.
    GameTools::Sprite2D* ShowArrow(std::string_view name, const CorvaneEngine::Vector2& centre);
    // Once a frame, on the main game timer's frame time.
    void UpdateArrow();

    GameTools::Sprite2D* GetCurrentArrow() const { return current_; }
    GameTools::Sprite2D* GetArrow(Arrow arrow) const { return arrows_[arrow].get(); }

private:
    void CreateArrows();

    GameTools::DataKeeper* resources_;
    CorvaneEngine::GUIWindow* parent_;
    GameTools::Sprite2D* current_ = nullptr;
    std::array<std::unique_ptr<GameTools::Sprite2D>, kArrowCount> arrows_;
    float shownTime_ = 0.0f;
    bool fadingIn_ = false;
};

}  // namespace TheGame
