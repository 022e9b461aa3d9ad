/*
 * Looks up the element's tag once, at construction, and keeps the resulting kind id beside a
 * pointer to the element. An unknown tag comes back as kNoSubAnimationKind and is fatal here.
 */
#include "scene/subanimations/SceneSubAnimationDescription.h"

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "scene/subanimations/SceneSubAnimationKinds.h"

namespace SceneTools {

SceneSubAnimationDescription::SceneSubAnimationDescription(GameTools::XMLNode<char>& element)
    : kind_(FindSubAnimationKind(element.GetName())), element_(&element) {
    if (kind_ == kNoSubAnimationKind) {
        CorvaneEngine::RaiseFatalError(u"SceneSubAnimationDescription: Unknown '" +
                                       CorvaneEngine::ToWideString(element.GetName()) + u"' animation type");
    }
}

}  // namespace SceneTools
