#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scene/subanimations/SceneSubAnimationDescription.h"
#include "tools/XMLNode.h"

namespace SceneTools {

// A named animation of a scene: its element's tag and one sub-animation description per
// child element, in document order.
class SceneAnimationDescription {
public:
    explicit SceneAnimationDescription(GameTools::XMLNode<char>& element);
    virtual ~SceneAnimationDescription() = default;
    SceneAnimationDescription(const SceneAnimationDescription&) = delete;
    SceneAnimationDescription& operator=(const SceneAnimationDescription&) = delete;

    const std::string& GetName() const { return name_; }
    const std::vector<std::unique_ptr<SceneSubAnimationDescription>>& GetParts() const { return parts_; }

private:
    std::string name_;
    std::vector<std::unique_ptr<SceneSubAnimationDescription>> parts_;
};

}  // namespace SceneTools
