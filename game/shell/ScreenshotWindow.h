#pragma once

#include <string>

#include "engine/core/Vector2.h"

namespace CorvaneEngine {
class GUIWindow;
}

namespace TheGame {

// Windows that show a picture file of which only the top-left part is the picture: a
// screenshot of 640 × 360 inside a 1024 × 512 texture shows the share 0.625 × 0.703125.
class ScreenshotWindow {
public:
    // An image window registered with the GUI manager, under `parent`, showing the share
    // of the picture (`file` without its extension), visible.
    static CorvaneEngine::GUIWindow* Create(const std::string& file, const CorvaneEngine::Vector2& position,
                                            const CorvaneEngine::Vector2& size, float shownU, float shownV,
                                            CorvaneEngine::GUIWindow* parent);
    // Takes the window out of the GUI manager and deletes it when it was registered; the
    // pointer becomes null.
    static void Delete(CorvaneEngine::GUIWindow*& window);
};

}  // namespace TheGame
