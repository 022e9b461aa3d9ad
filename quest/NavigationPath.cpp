/*
 * Answers questions about an ordered list of locations that it points to but does not own, asking
 * a location for the transition to its successor when a step is needed.
 */
#include "quest/NavigationPath.h"

#include <algorithm>

#include "engine/core/StringUtils.h"
#include "quest/LocationNode.h"

namespace Ostrel {

void NavigationPath::CopyFrom(const NavigationPath& other) {
    locations_.insert(locations_.end(), other.locations_.begin(), other.locations_.end());
}

bool NavigationPath::Contains(const LocationNode* location) const {
    return std::find(locations_.begin(), locations_.end(), location) != locations_.end();
}

Transition* NavigationPath::GetFirstTransition() const {
    if (locations_.size() < 2) return nullptr;
    return locations_[0]->FindTransitionTo(locations_[1]);
}

Transition* NavigationPath::FindFirstLockedTransition() const {
    // Written as i + 1 < size because size() - 1 would wrap round on an empty path. A pair with no
    // transition between them is passed over.
    for (size_t i = 0; i + 1 < locations_.size(); ++i) {
        Transition* step = locations_[i]->FindTransitionTo(locations_[i + 1]);
        if (step != nullptr && step->IsLocked()) return step;
    }
    return nullptr;
}

std::u16string NavigationPath::ToString() const {
    std::u16string text;
    for (size_t i = 0; i < locations_.size(); ++i) {
        if (i > 0) text += u" -> ";
        text += CorvaneEngine::ToWideString(locations_[i]->GetName());
    }
    return text;
}

}  // namespace Ostrel
