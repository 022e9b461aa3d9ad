#pragma once

namespace SceneTools {

// Registers the layer effects with the effects factory: "eye" (Eye), "orpheuseye", "night"
// and "hole" (Flashlight in modes 0, 1 and 2) and "blur" (GaussianBlur). Called once at
// start-up; calling it again changes nothing.
void RegisterLayerEffects();

}  // namespace SceneTools
