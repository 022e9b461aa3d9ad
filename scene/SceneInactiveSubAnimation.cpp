/*
 * Accepts a change request and drops it, leaving the inherited state untouched.
 */
#include "scene/SceneInactiveSubAnimation.h"

namespace SceneTools {

void SceneInactiveSubAnimation::Change(Node&, float, float, float) {}

}  // namespace SceneTools
