#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "scene/subanimations/SceneSubAnimation.h"

namespace GameTools {
class DataKeeper;
}
namespace GUITools {
class GUITextTool;
}

namespace SceneTools {

class SceneLayer;
class SceneLayerContainer;
class SceneVariableManager;

// Makes the sub-animations of one layer, one class per kind (0 to 15). This is the one file
// that lists the kinds' classes: adding a kind touches it and the kind's own files.
class SceneSubAnimationFactory {
public:
    // Every place a sub-animation is built at is aligned to this.
    static constexpr std::size_t kAlignment = alignof(std::max_align_t);

    SceneSubAnimationFactory(SceneLayerContainer* layers, GUITools::GUITextTool* texts,
                             GameTools::DataKeeper* resources, SceneVariableManager* variables, SceneLayer* layer);

    // The bytes the kind's sub-animation takes, rounded up to kAlignment; an unknown kind
    // ends the program.
    static std::size_t Footprint(uint32_t kind);
    // Builds the kind's sub-animation at `where`, which holds Footprint(kind) bytes aligned
    // to kAlignment; the caller ends it in place.
    SceneSubAnimation* ConstructAt(uint32_t kind, void* where) const;
    // The kind's sub-animation on the heap; an unknown kind ends the program.
    std::unique_ptr<SceneSubAnimation> Create(uint32_t kind) const;

private:
    template <typename Kind>
    Kind* Construct(void* where) const;

    SceneLayerContainer* layers_;
    GUITools::GUITextTool* texts_;
    GameTools::DataKeeper* resources_;
    SceneVariableManager* variables_;
    SceneLayer* layer_;
};

}  // namespace SceneTools
