#pragma once

#include <map>
#include <string>
#include <vector>

namespace CorvaneEngine {

class GUITextLabel;

// The text label groups by name: labels of one group show their text at one common scale,
// the smallest at which each of them fits alone (GUITextLabel::LayoutGroup). The GUI
// manager owns one and hands it to every label it creates. A label is in at most one group
// and its own group name names it; the manager never owns or touches the labels.
class GUITextLabelGroupManager {
public:
    using Group = std::vector<GUITextLabel*>;

    // Holds the empty group under the empty name.
    GUITextLabelGroupManager();
    virtual ~GUITextLabelGroupManager();
    GUITextLabelGroupManager(const GUITextLabelGroupManager&) = delete;
    GUITextLabelGroupManager& operator=(const GUITextLabelGroupManager&) = delete;

    // Takes the label out of the group that holds it, then, for a non-empty name, appends it
    // to that group (made when missing). A label re-added to its group moves to its end.
    void AddLabel(GUITextLabel* label, const std::string& name);
    // The group of that name, in joining order; the empty group for the empty or an unknown name.
    const Group& GetGroup(const std::string& name) const;
    // Takes the label out of the first group (in name order) that holds it, if any.
    void RemoveLabel(GUITextLabel* label);

private:
    // Groups that become empty stay.
    std::map<std::string, Group> groups_;
};

}  // namespace CorvaneEngine
