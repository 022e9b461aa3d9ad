#pragma once

// The scenes of one place for the quest library's per-place managers: scene files written
// below the install folder of the scene test world, players made in one scene group as the
// game logic makes them, 125 ms frames on the manual clock, and the text of the fatal
// error an action ends in.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/FatalError.h"
#include "platform/system/Utf8.h"
#include "scene/SceneEventManager.h"
#include "scene/ScenePlayer.h"
#include "scene/ScenePlayerCreatorBase.h"
#include "scene/ScenePlayersGroup.h"
#include "scene/SceneVariableManager.h"
#include "tests/scene/ScenePlayerWorld.h"

namespace QuestTest {

class PlaceScenesWorld {
public:
    // A started member of the group named like its scene, from data\scenes\<name>\<name>.xml
    // with the given layers.
    SceneTools::ScenePlayer& AddScene(const std::string& name, const std::string& layers) {
        const std::string path = "data\\scenes\\" + name + "\\" + name + ".xml";
        Write(path, "<" + name + "><layers>" + layers + "</layers><maps/></" + name + ">");
        SceneTools::ScenePlayer* player =
            group.CreatePlayer(name, path, players.world.GUI().GetMiddleLayerWindow(), nullptr);
        player->Start();
        return *player;
    }

    // A file below the install folder, named by its engine path.
    void Write(const std::string& enginePath, const std::string& text) const { players.Write(enginePath, text); }

    static std::unique_ptr<GameTools::XMLNode<char>> Parse(const std::string& xml) {
        return SceneTest::SceneWorld::Parse(xml);
    }

    // 125 ms frames: the group's frame, then the work.
    void Frames(int count, const std::function<void()>& work = {}) {
        players.Frames(count, [&] {
            group.Update();
            if (work) work();
        });
    }

    // The message of the fatal error the action raises, or "<no fatal error>".
    static std::string FatalText(const std::function<void()>& action) {
        try {
            action();
        } catch (const CorvaneEngine::FatalError& error) {
            return Platform::ToUtf8(error.GetMessage());
        }
        return "<no fatal error>";
    }

    SceneTest::ScenePlayerWorld players;
    SceneTools::SceneVariableManager variables;
    SceneTools::ScenePlayerCreatorBase creator{&players.world.Resources(), nullptr, nullptr, &variables};
    SceneTools::SceneEventManager events;
    SceneTools::ScenePlayersGroup group{&creator, &events};
};

}  // namespace QuestTest
