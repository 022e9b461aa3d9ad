#pragma once

#include <string>

namespace LayoutCheck {

// One fault of the sample's layout as a player sees it: the screen it shows on, the window
// (a scene layer's path, or the nearest named window and the kind of the unnamed one), the
// rule it breaks, and the figure that measures it. Screen, window and rule name the fault;
// the figure only describes it.
struct LayoutFinding {
    std::string screen;
    std::string window;
    std::string rule;
    std::string figure;

    std::string Key() const { return screen + " | " + window + " | " + rule; }
    std::string Line() const { return figure.empty() ? Key() : Key() + " | " + figure; }
};

}  // namespace LayoutCheck
