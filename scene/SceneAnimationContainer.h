#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "scene/SceneAnimationDescription.h"
#include "tools/XMLNode.h"

namespace SceneTools {

// The named animations of one scene, read from the root's "animations" section (none
// without it), found by exact name.
class SceneAnimationContainer {
public:
    // Two animations of one name end the program.
    explicit SceneAnimationContainer(GameTools::XMLNode<char>& sceneRoot);
    virtual ~SceneAnimationContainer() = default;
    SceneAnimationContainer(const SceneAnimationContainer&) = delete;
    SceneAnimationContainer& operator=(const SceneAnimationContainer&) = delete;

    // The animation of exactly that name, or null.
    const SceneAnimationDescription* Find(std::string_view name) const;
    size_t GetCount() const { return animations_.size(); }

private:
    std::map<std::string, std::unique_ptr<SceneAnimationDescription>, std::less<>> animations_;
};

}  // namespace SceneTools
