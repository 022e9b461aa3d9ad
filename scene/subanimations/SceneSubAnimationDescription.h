#pragma once

#include <cstdint>

#include "tools/XMLNode.h"

namespace SceneTools {

// One part of a named animation: the kind its element's tag names and the element itself,
// whose attributes are read at every change. The element belongs to the scene's tree.
class SceneSubAnimationDescription {
public:
    // A tag that is no kind's (compared exactly) ends the program.
    explicit SceneSubAnimationDescription(GameTools::XMLNode<char>& element);
    virtual ~SceneSubAnimationDescription() = default;

    uint32_t GetKind() const { return kind_; }
    GameTools::XMLNode<char>& GetElement() const { return *element_; }

private:
    uint32_t kind_;
    GameTools::XMLNode<char>* element_;
};

}  // namespace SceneTools
