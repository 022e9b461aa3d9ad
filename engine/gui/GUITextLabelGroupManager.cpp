/*
 * Keeps the named lists of labels: joining a group is a removal followed by an append, and a
 * lookup without a match gives the list under the empty name, which stays empty because AddLabel
 * returns before touching it.
 */
#include "engine/gui/GUITextLabelGroupManager.h"

#include <algorithm>

namespace CorvaneEngine {

GUITextLabelGroupManager::GUITextLabelGroupManager() { groups_.emplace(std::string(), Group()); }

GUITextLabelGroupManager::~GUITextLabelGroupManager() = default;

void GUITextLabelGroupManager::AddLabel(GUITextLabel* label, const std::string& name) {
    RemoveLabel(label);
    if (name.empty()) return;
    Group& group = groups_[name];
    if (std::find(group.begin(), group.end(), label) == group.end()) group.push_back(label);
}

const GUITextLabelGroupManager::Group& GUITextLabelGroupManager::GetGroup(const std::string& name) const {
    const auto found = name.empty() ? groups_.end() : groups_.find(name);
    return found != groups_.end() ? found->second : groups_.at(std::string());
}

void GUITextLabelGroupManager::RemoveLabel(GUITextLabel* label) {
    for (auto& [name, group] : groups_) {
        const auto found = std::find(group.begin(), group.end(), label);
        if (found != group.end()) {
            group.erase(found);
            // Stopping here is enough, since AddLabel removes a label before appending it.
            return;
        }
    }
}

}  // namespace CorvaneEngine
