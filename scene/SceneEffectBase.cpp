/*
 * Holds the effect base's destructor, which has nothing to release.
 */
#include "scene/SceneEffectBase.h"

namespace SceneTools {

SceneEffectBase::~SceneEffectBase() = default;

}  // namespace SceneTools
