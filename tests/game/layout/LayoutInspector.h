#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector2.h"
#include "tests/game/layout/LayoutFinding.h"

namespace CorvaneEngine {
class GUIWindow;
class GUITextLabel;
class Image;
}  // namespace CorvaneEngine
namespace SceneTools {
class ScenePlayer;
}

namespace LayoutCheck {

// Looks at the text labels and buttons a screen shows (effectively visible, alpha above
// one half) and reports what a player would see wrong:
// - "text outside its box": a label's laid-out text (after its own fit rule) passes the
//   edge of its window;
// - "overlap": two labels or buttons under one window cover each other;
// - "outside its parent": a label or button passes the edge of the nearest window above it
//   that has a size, and no window in between clips it;
// - "contrast": the text's pixels stand out from the pixels behind them by less than
//   kLeastContrast (measured on the frame, see ContrastMeter), unless an opaque window
//   drawn in front hides the whole text.
// Windows are named by the path of the scene layer they show, prefixed with the scene's
// name; a window made by a program is named after the nearest named window above it and
// its kind and place among its siblings. A window may pass the edge of a window of another
// scene that hosts its scene. The frame must have one pixel per GUI unit.
class LayoutInspector {
public:
    static constexpr double kLeastContrast = 4.5;
    // Overlaps and overhangs of at most this many GUI units are rounding, not faults.
    static constexpr float kSlack = 1.5f;

    explicit LayoutInspector(const std::vector<const SceneTools::ScenePlayer*>& scenes);

    // Inspects the trees under the roots on the frame that shows them.
    std::vector<LayoutFinding> Inspect(const std::string& screen, const std::vector<CorvaneEngine::GUIWindow*>& roots,
                                       const CorvaneEngine::Image& frame) const;

    // The window's name as findings give it.
    std::string NameOf(const CorvaneEngine::GUIWindow& window) const;

private:
    struct Rectangle {
        CorvaneEngine::Vector2 minimum;
        CorvaneEngine::Vector2 maximum;
    };
    struct Context {
        const std::string& screen;
        const CorvaneEngine::Image& frame;
        std::vector<LayoutFinding>& findings;
        // Opaque windows with a picture: a text wholly behind one of them is not measured.
        const std::vector<const CorvaneEngine::GUIWindow*>& covers;
    };

    static bool IsShown(const CorvaneEngine::GUIWindow& window);
    static bool IsSubject(const CorvaneEngine::GUIWindow& window);
    static bool HasSize(const CorvaneEngine::GUIWindow& window);
    static Rectangle RectangleOf(const CorvaneEngine::GUIWindow& window);
    static std::string Quoted(const CorvaneEngine::GUITextLabel& label);
    static void CollectCovers(const CorvaneEngine::GUIWindow& window,
                              std::vector<const CorvaneEngine::GUIWindow*>& covers);
    static bool IsCovered(const CorvaneEngine::GUITextLabel& label, const Rectangle& text, const Context& context);
    static std::string SceneOf(const std::string& name);

    void InspectTree(CorvaneEngine::GUIWindow& window, Context& context) const;
    void InspectLabel(CorvaneEngine::GUITextLabel& label, Context& context) const;
    void InspectOverhang(const CorvaneEngine::GUIWindow& window, Context& context) const;
    void InspectSiblings(const CorvaneEngine::GUIWindow& parent, Context& context) const;
    void Report(Context& context, const CorvaneEngine::GUIWindow& window, const std::string& rule,
                const std::string& figure) const;

    std::unordered_map<const CorvaneEngine::GUIWindow*, std::string> names_;
};

}  // namespace LayoutCheck
