#pragma once

// Pictures and helpers the layer effect tests share: a pupil picture, the pointer moved to a
// GUI point, and one frame in which a scene's layers and its effects step.

#include "scene/SceneEffectBase.h"
#include "tests/support/SceneWorld.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace SceneTest {

// An 8 × 6 pupil: dark, with a lighter rim.
inline void WritePupil(SceneWorld& world, const std::string& relative = "data/eye/pupil.png") {
    TestSupport::Picture pupil{8, 6, {}};
    for (uint32_t y = 0; y < 6; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            const bool rim = x == 0 || y == 0 || x == 7 || y == 5;
            pupil.pixels.push_back(rim ? 0xFF406080u : 0xFF101010u);
        }
    }
    world.WritePicture(relative, pupil);
}

// The GUI point (x, y) at 800 × 600: the pointer arrives with the next frame's input step.
inline void MovePointer(SceneWorld& world, float x, float y) {
    world.Input().MouseMotion(static_cast<int>(x), static_cast<int>(599.0f - y));
}

inline void StepWithEffects(SceneWorld& world, const TestScene& scene,
                            std::initializer_list<SceneTools::SceneEffectBase*> effects) {
    world.Frame(16, [&] {
        scene.Step();
        for (SceneTools::SceneEffectBase* effect : effects) effect->Update(false);
    });
}

}  // namespace SceneTest
