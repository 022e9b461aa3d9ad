#pragma once

// The scenes of a place on the scene test world: the place's shared variable store, a
// creator whose scripts get the test helpers (note, clicked, ...) and the place's group.

#include "scene/SceneEventManager.h"
#include "scene/ScenePlayerCreatorBase.h"
#include "scene/ScenePlayersGroup.h"
#include "scene/SceneVariableManager.h"
#include "tests/scene/ScenePlayerWorld.h"

namespace QuestTest {

struct PlaceScenes {
    CorvaneEngine::GUIWindow* Window() const { return world.world.GUI().GetMiddleLayerWindow(); }

    SceneTest::ScenePlayerWorld world;
    SceneTools::SceneVariableManager variables;
    SceneTools::ScenePlayerCreatorBase creator{&world.world.Resources(), nullptr, nullptr, &variables, nullptr,
                                               &world.initialiser};
    SceneTools::SceneEventManager events;
    SceneTools::ScenePlayersGroup group{&creator, &events};
};

}  // namespace QuestTest
