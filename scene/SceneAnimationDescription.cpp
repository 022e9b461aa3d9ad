#include "scene/SceneAnimationDescription.h"

namespace SceneTools {

SceneAnimationDescription::SceneAnimationDescription(GameTools::XMLNode<char>& element) : name_(element.GetName()) {
    for (size_t i = 0; i < element.GetChildCount(); ++i) {
        GameTools::XMLNode<char>* part = element.GetChild(i);
        // Text between elements comes as a child without a tag; it describes nothing.
        if (part->GetName().empty()) continue;
        parts_.push_back(std::make_unique<SceneSubAnimationDescription>(*part));
    }
}

}  // namespace SceneTools
