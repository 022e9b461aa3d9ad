/*
 * Fills a map with a scene's animations in the constructor and only looks them up afterwards, so a
 * pointer from Find holds as long as the container.
 */
#include "scene/SceneAnimationContainer.h"

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"

namespace SceneTools {

SceneAnimationContainer::SceneAnimationContainer(GameTools::XMLNode<char>& sceneRoot) {
    GameTools::XMLNode<char>* section = sceneRoot.FindChild("animations");
    if (section == nullptr) return;
    for (size_t i = 0; i < section->GetChildCount(); ++i) {
        GameTools::XMLNode<char>* element = section->GetChild(i);
        if (element->GetName().empty()) continue;
        // The name is entered with an empty pointer first, so a duplicate is noticed before a
        // second description is built and the first one stays untouched.
        auto [entry, added] = animations_.try_emplace(element->GetName());
        if (!added) {
            CorvaneEngine::RaiseFatalError(u"Animation with name '" + CorvaneEngine::ToWideString(element->GetName()) +
                                           u"' already exist in scene!");
        }
        entry->second = std::make_unique<SceneAnimationDescription>(*element);
    }
}

const SceneAnimationDescription* SceneAnimationContainer::Find(std::string_view name) const {
    const auto found = animations_.find(name);
    return found != animations_.end() ? found->second.get() : nullptr;
}

}  // namespace SceneTools
