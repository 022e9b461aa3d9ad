/*
 * Builds the close-up tree by recursion over the XML and stores it as one flat list that owns the
 * subscreens. The GUI layer is threaded through the calls, so each subscreen starts above those
 * loaded before it.
 */
#include "quest/SubscreenSet.h"

#include "quest/Subscreen.h"

namespace Ostrel {

namespace {

std::string AttributeText(SubscreenSet::Node& element, const char* name) {
    const char* value = element.GetAttribute(name);
    return value != nullptr ? value : "";
}

}  // namespace

SubscreenSet::~SubscreenSet() = default;

int32_t SubscreenSet::LoadSubscreens(Node& element, const std::string& sceneBasePath,
                                     SceneTools::ScenePlayersGroup& group, CorvaneEngine::GUIWindow* parentWindow,
                                     Subscreen* parent, int32_t layer) {
    for (size_t index = 0; index < element.GetChildCount(); ++index) {
        Node& child = *element.GetChild(index);
        const std::string sceneFile =
            sceneBasePath + AttributeText(child, "scene_folder") + "\\" + AttributeText(child, "scene_file");
        subscreens_.push_back(
            std::make_unique<Subscreen>(child.GetName(), sceneFile, group, parentWindow, layer, parent));
        // The pointer stays valid for the children while the vector grows, because the list holds
        // the subscreen through a unique_ptr.
        Subscreen* subscreen = subscreens_.back().get();
        // A subscreen on layer 500 with a span of 3 puts the next one on 513.
        layer += subscreen->GetLayerSpan() + kLayerGap;
        // Children take their layers first, so the next sibling starts above the whole subtree.
        layer = LoadSubscreens(child, sceneBasePath, group, parentWindow, subscreen, layer);
    }
    return layer;
}

Subscreen* SubscreenSet::FindSubscreen(const std::string& name) const {
    for (const auto& subscreen : subscreens_) {
        if (subscreen->GetName() == name) return subscreen.get();
    }
    // With duplicate names the loop has already returned the first in file order.
    return nullptr;
}

}  // namespace Ostrel
