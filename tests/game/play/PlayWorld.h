#pragma once

// A place's script side on the scene test world: the listener registry, `_corvane_engine`,
// the script storage, the game's script initialiser and the scene-player creator, built in
// the game logic's order. Scene players are made through the creator from scene files and
// scripts written below the install folder; a frame runs the scenes, then the registry.
// Scripts report through `Write(text)`: the lines they wrote and the error lines are kept
// across frames.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "authoring/WriteFile.h"
#include "engine/core/EngineLog.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "game/play/ScenePlayerCreator.h"
#include "game/play/script/EventListenerRegistry.h"
#include "game/play/script/LuaScenePlayer.h"
#include "game/play/script/LuaScriptInitialiser.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/play/LogLines.h"
#include "tests/support/LuaShowFunction.h"
#include "tests/support/SceneWorld.h"
#include "tools/ScriptStorage.h"

namespace PlayTest {

constexpr const char* kShow = TestSupport::kLuaShowFunction;

// Writes "observer created <name>" and "observer removed <name>" to the log.
class LoggingObserver : public SceneTools::ScenePlayerCreatorBase::Observer {
public:
    void OnSceneCreated(SceneTools::ScenePlayer*, const std::u16string& name) override {
        CorvaneEngine::LogMessage(u"observer created " + name);
    }
    void OnSceneRemoved(SceneTools::ScenePlayer*, const std::u16string& name) override {
        CorvaneEngine::LogMessage(u"observer removed " + name);
    }
};

class PlayWorld : public LogLines {
public:
    PlayWorld() { world.Frame(125); }
    ~PlayWorld() {
        for (auto& player : players_) creator.OnScenePlayerRemoved(player.get());
        players_.clear();
    }
    PlayWorld(const PlayWorld&) = delete;
    PlayWorld& operator=(const PlayWorld&) = delete;

    // A file below the install folder, named by its engine path ("data\\scenes\\a.xml").
    void Write(const std::string& enginePath, const std::string& text) const {
        Authoring::WriteFile(world.Install() / CorvaneEngine::ToNativePath(enginePath), text);
    }

    // A scene player made as the place makes them: through the creator, announced, started.
    SceneTools::ScenePlayer& Start(const std::string& name, const std::string& sceneFile) {
        players_.emplace_back(
            creator.CreateScene(name, sceneFile, world.GUI().GetMiddleLayerWindow(), nullptr, nullptr, false));
        SceneTools::ScenePlayer& player = *players_.back();
        creator.OnScenePlayerCreated(&player);
        player.SetCreator(&creator);
        player.Start();
        return player;
    }

    // The player leaves as the place removes one: the creator is told, then it is deleted.
    void Remove(SceneTools::ScenePlayer& player) {
        creator.OnScenePlayerRemoved(&player);
        std::erase_if(players_, [&](const auto& held) { return held.get() == &player; });
    }

    // Frames of 125 ms: every scene, then the registry frame.
    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            world.Frame(125, [&] {
                for (const auto& player : players_) player->Update();
                registry.Update();
            });
            Collect();
        }
    }

    // The frame in which the place has loaded: the scenes run (their scripts' `init` and
    // `startup` on the first frame), then the registry delivers "on_enter".
    void LoadedFrame() {
        world.Frame(125, [&] {
            for (const auto& player : players_) player->Update();
            registry.FireEnterForScene();
        });
        Collect();
    }

    SceneTest::SceneWorld world;
    TheGame::EventListenerRegistry registry;
    TheGame::LuaScenePlayer luaPlayer{&registry};
    GameTools::ScriptStorage storage;
    TheGame::LuaScriptInitialiser initialiser{&storage, &luaPlayer};
    SceneTools::SceneVariableManager variables;
    LoggingObserver observer;
    TheGame::ScenePlayerCreator creator{&world.Resources(), nullptr,      nullptr,  &variables,
                                        &observer,          &initialiser, &registry};

private:
    std::vector<std::unique_ptr<SceneTools::ScenePlayer>> players_;
};

}  // namespace PlayTest
