#pragma once

#include "scene/subanimations/SceneModelSubAnimationState.h"

namespace SceneTools {

// The same block as the model's, with the shader name in place of the model name.
class SceneShaderSubAnimationState : public SceneModelSubAnimationState {};

}  // namespace SceneTools
