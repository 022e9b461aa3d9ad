#pragma once

// A place for the fuzz targets of the per-place quest managers: the scene world of
// FuzzScenePlayers.h and one started scene, "fixture", with a few layers (one nested, one
// hidden, one that takes no input), in a scene group as the game logic keeps it.
#include <string>

#include "fuzz/FuzzScenePlayers.h"
#include "scene/SceneEventManager.h"
#include "scene/ScenePlayer.h"
#include "scene/ScenePlayerCreatorBase.h"
#include "scene/ScenePlayersGroup.h"
#include "scene/SceneVariableManager.h"

class FuzzPlaceScenes {
public:
    static constexpr const char* kFolder = "data\\scenes\\fuzz\\";

    FuzzPlaceScenes() {
        world.Write(std::string(kFolder) + "fixture.xml", R"(<fixture><layers>
            <chest shader="none" position="40 60" size="80 80"><lid position="0 70" size="80 10"/></chest>
            <boat position="200 100" size="100 50"/>
            <mast position="250 150" size="4 90" visible="0"/>
            <fence position="0 0" size="800 20" enabled="0"/>
          </layers><maps/></fixture>)");
        group.CreatePlayer("fixture", std::string(kFolder) + "fixture.xml", MiddleWindow(), nullptr)->Start();
    }

    // The input as a file of the fixture's folder.
    void WriteInput(const std::string& name, std::string_view bytes) const { world.Write(kFolder + name, bytes); }

    FuzzSceneWorld world;
    SceneTools::SceneVariableManager variables;
    SceneTools::ScenePlayerCreatorBase creator{world.resources.get(), nullptr, nullptr, &variables};
    SceneTools::SceneEventManager events;
    SceneTools::ScenePlayersGroup group{&creator, &events};
};
