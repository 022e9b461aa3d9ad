#pragma once

// Scene players on the scene test world: scene files and scripts written below the install
// folder, players made as the game's screens make them, 125 ms frames on the manual clock,
// and scripts that report through `note(text)` what they saw. Scripts get a few test
// helpers that take the scene as their first argument: `fire(scene, event)`,
// `cursor(scene, path)`, `set_var(scene, name, value)` and `clicked(scene, path)`.

#include <tolua++.h>

#include <memory>
#include <string>
#include <vector>

#include "authoring/WriteFile.h"
#include "engine/core/NativePath.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/support/SceneWorld.h"
#include "tools/LuaBoundary.h"
#include "tools/ScriptInitialiserBase.h"

namespace SceneTest {

using Notes = std::vector<std::string>;

inline Notes& ScriptNotes() {
    static Notes notes;
    return notes;
}

namespace ScriptHelpers {

inline SceneTools::ScenePlayer& Scene(lua_State* state) {
    auto* scene = static_cast<SceneTools::ScenePlayer*>(tolua_tousertype(state, 1, nullptr));
    if (scene == nullptr) luaL_error(state, "no scene");
    return *scene;
}

inline int Note(lua_State* state) {
    ScriptNotes().push_back(luaL_checkstring(state, 1));
    return 0;
}

inline int Fire(lua_State* state) {
    Scene(state).FireEvent(luaL_checkstring(state, 2));
    return 0;
}

inline int Cursor(lua_State* state) {
    SceneTools::SceneLayer* layer = Scene(state).GetLayer(luaL_checkstring(state, 2));
    lua_pushstring(state, layer != nullptr ? layer->cursor.c_str() : "(no layer)");
    return 1;
}

inline int SetVar(lua_State* state) {
    Scene(state).GetVariables()->SetVariable(luaL_checkstring(state, 2), luaL_checkstring(state, 3));
    return 0;
}

inline int Clicked(lua_State* state) {
    lua_pushboolean(state, Scene(state).IsClickedOnLayer(luaL_checkstring(state, 2)) ? 1 : 0);
    return 1;
}

inline void Register(lua_State* state) {
    tolua_open(state);
    tolua_usertype(state, "SceneTools::ScenePlayer");
    lua_register(state, "note", GameTools::LuaBoundary::Guarded<Note>);
    lua_register(state, "fire", GameTools::LuaBoundary::Guarded<Fire>);
    lua_register(state, "cursor", GameTools::LuaBoundary::Guarded<Cursor>);
    lua_register(state, "set_var", GameTools::LuaBoundary::Guarded<SetVar>);
    lua_register(state, "clicked", GameTools::LuaBoundary::Guarded<Clicked>);
}

}  // namespace ScriptHelpers

class ScenePlayerWorld {
public:
    ScenePlayerWorld() {
        ScriptNotes().clear();
        initialiser.AddVariable("SceneTools::ScenePlayer", ScriptHelpers::Register, nullptr, nullptr);
        // The first frame also counts the time before it; later frames last their length.
        world.Frame(125);
    }

    // A file below the install folder, named by its engine path ("data\\scenes\\a.xml").
    void Write(const std::string& enginePath, const std::string& text) const {
        Authoring::WriteFile(world.Install() / CorvaneEngine::ToNativePath(enginePath), text);
    }

    // A player as the game's screens make one: own variables, events and factory.
    std::unique_ptr<SceneTools::ScenePlayer> Make(const std::string& sceneFile,
                                                  SceneTools::SceneVariableManager* variables = nullptr) {
        return std::make_unique<SceneTools::ScenePlayer>(sceneFile, &world.Resources(),
                                                         world.GUI().GetMiddleLayerWindow(), nullptr, nullptr,
                                                         variables, nullptr, nullptr, false);
    }
    // Made, its scripts loaded with the test helpers, and started.
    std::unique_ptr<SceneTools::ScenePlayer> MakeStarted(const std::string& sceneFile) {
        auto player = Make(sceneFile);
        player->LoadScripts(&initialiser);
        player->Start();
        return player;
    }

    // 125 ms frames, each running the work.
    void Frames(int count, const std::function<void()>& work) {
        for (int i = 0; i < count; ++i) world.Frame(125, work);
    }
    void Frames(int count, SceneTools::ScenePlayer& player) {
        Frames(count, [&] { player.Update(); });
    }

    SceneWorld world;
    GameTools::ScriptInitialiserBase initialiser;
};

}  // namespace SceneTest
