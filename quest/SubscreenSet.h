#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/XMLNode.h"

namespace CorvaneEngine {
class GUIWindow;
}

namespace SceneTools {
class ScenePlayersGroup;
}

namespace Ostrel {

class Subscreen;

// A tree of close-ups read from XML, kept depth-first in file order, with the one that is
// current. Each child element is a subscreen named by its tag, its scene at the scene base
// path + "scene_folder" + "\" + "scene_file", and its own child elements are its
// subscreens. The place's subscreens and the inventory's close-ups are both such trees.
class SubscreenSet {
public:
    using Node = GameTools::XMLNode<char>;

    // Each further subscreen lies above the previous one's windows by this gap.
    static constexpr int32_t kLayerGap = 10;

    virtual ~SubscreenSet();
    SubscreenSet(const SubscreenSet&) = delete;
    SubscreenSet& operator=(const SubscreenSet&) = delete;

    // The subscreen of the name; null for none.
    Subscreen* FindSubscreen(const std::string& name) const;

    const std::vector<std::unique_ptr<Subscreen>>& GetSubscreens() const { return subscreens_; }
    Subscreen* GetCurrentSubscreen() const { return current_; }
    void SetCurrentSubscreen(Subscreen* subscreen) { current_ = subscreen; }

protected:
    SubscreenSet() = default;

    // Loads the element's children as subscreens of the parent, their scene players made in
    // the group under the parent window from the GUI layer on; gives the layer for the next
    // subscreen.
    int32_t LoadSubscreens(Node& element, const std::string& sceneBasePath, SceneTools::ScenePlayersGroup& group,
                           CorvaneEngine::GUIWindow* parentWindow, Subscreen* parent, int32_t layer);

    std::vector<std::unique_ptr<Subscreen>> subscreens_;
    Subscreen* current_ = nullptr;
};

}  // namespace Ostrel
