/*
 * Checks how a scene's Lua scripts are loaded, keyed, called by name and reported when they fail.
 * Load writes a script file and hands it to the manager with an initialiser that puts `note` and
 * `explode` into the script's state. The tests then call functions by name and compare two
 * records: the static list that `note` fills, which shows what ran and in which order, and the
 * errors the test world logged. That list outlives each test, so the fixture empties it first.
 */
#include "scene/SceneScriptManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <tolua++.h>

#include "engine/core/FatalError.h"
#include "scene/IScriptOwner.h"
#include "tests/tools/LuaTestWorld.h"
#include "tools/LuaBoundary.h"
#include "tools/ScriptInitialiserBase.h"
#include "tools/ScriptLimits.h"

namespace SceneTools {
namespace {

using Lines = std::vector<std::string>;

// The type name has to match the one given to tolua_usertype and AddVariable below, because that
// is the type under which scripts receive this object as their scene.
class TestOwner : public IScriptOwner {
public:
    TestOwner() : IScriptOwner("Test::Owner") {}
    const std::string& GetName() const override { return name_; }

private:
    std::string name_ = "park";
};

// What the scripts' note(text) calls wrote, in call order.
Lines& Notes() {
    static Lines notes;
    return notes;
}

int Note(lua_State* state) {
    Notes().push_back(luaL_checkstring(state, 1));
    return 0;
}

int Explode(lua_State*) { throw CorvaneEngine::FatalError(u"engine gave up"); }

void RegisterTestFunctions(lua_State* state) {
    // tolua_open creates the registry tables that tolua_usertype writes to, so it has to come
    // first.
    tolua_open(state);
    tolua_usertype(state, "Test::Owner");
    lua_register(state, "note", GameTools::LuaBoundary::Guarded<Note>);
    lua_register(state, "explode", GameTools::LuaBoundary::Guarded<Explode>);
}

class SceneScriptManagerTest : public ::testing::Test {
protected:
    SceneScriptManagerTest() {
        Notes().clear();
        initialiser_.AddVariable("Test::Owner", RegisterTestFunctions, nullptr, nullptr);
    }
    void Load(const std::string& fileName, const std::string& text) {
        world_.Write(fileName, text);
        manager_.LoadScript(&initialiser_, fileName, {});
    }

    LuaTest::LuaTestWorld world_;
    GameTools::ScriptInitialiserBase initialiser_;
    TestOwner owner_;
    // Declared last, so it is destroyed first, while the owner it points to and the initialiser
    // still exist.
    SceneScriptManager manager_{&owner_};
};

// The keys are file names, so alpha.lua comes before zeta.lua although it was loaded later and
// lies in another folder. quiet.lua has no update and is passed over, and a name no script defines
// is no error.
TEST_F(SceneScriptManagerTest, EveryScriptDefiningAFunctionIsCalledInKeyOrder) {
    Load("data\\scenes\\zeta.lua", "function update(s) note('zeta') end");
    Load("data\\other\\alpha.lua", "function update(s) note('alpha') end\nfunction only_alpha() note('only') end");
    Load("data\\scenes\\quiet.lua", "function startup() end");
    manager_.CallFunction("update");
    manager_.CallFunction("only_alpha");
    manager_.CallFunction("nobody_has_it");
    EXPECT_EQ(Notes(), (Lines{"alpha", "zeta", "only"}));
    EXPECT_TRUE(manager_.IsFunctionExist("startup"));
    EXPECT_FALSE(manager_.IsFunctionExist("nobody_has_it"));
    EXPECT_EQ(manager_.GetMemoryUsed() % 1024, 0u);
    EXPECT_GT(manager_.GetMemoryUsed(), 0u);
}

// The second main.lua takes the place of the first, so only 'b' is noted. The key is cut after a
// forward slash if there is one, leaving later backslashes in it, and otherwise after the last
// backslash: data/x\y.lua gives x\y.lua, but data\x\y.lua gives y.lua.
TEST_F(SceneScriptManagerTest, ScriptsOfTheSameFileNameShareOneKey) {
    Load("data\\a\\main.lua", "function update() note('a') end");
    Load("data\\b\\main.lua", "function update() note('b') end");
    manager_.CallFunction("update");
    EXPECT_EQ(Notes(), (Lines{"b"}));
    ASSERT_EQ(manager_.GetScripts().size(), 1u);
    EXPECT_EQ(manager_.GetScripts().begin()->first, "main.lua");

    EXPECT_EQ(SceneScriptManager::MakeScriptKey("data/x\\y.lua"), "x\\y.lua");
    EXPECT_EQ(SceneScriptManager::MakeScriptKey("data\\x\\y.lua"), "y.lua");
    EXPECT_EQ(SceneScriptManager::MakeScriptKey("y.lua"), "y.lua");
}

// The callable names are those found when the script was loaded. Running init does make a global
// late, but the manager neither reports nor calls it.
TEST_F(SceneScriptManagerTest, FunctionsMadeAfterLoadingAreNeverCalledByName) {
    Load("data\\scenes\\s.lua", "function init(s) function late() note('late') end end");
    manager_.CallFunction("init");
    EXPECT_FALSE(manager_.IsFunctionExist("late"));
    manager_.CallFunction("late");
    EXPECT_TRUE(Notes().empty());
    EXPECT_FALSE(manager_.IsFunctionExist("_change_scene_"));
}

// The top level finds no scene and notes nil. By the time check is called, the global is the same
// object as the argument.
TEST_F(SceneScriptManagerTest, TheSceneIsSetAfterTheTopLevelRuns) {
    Load("data\\scenes\\s.lua",
         "note('top ' .. tostring(scene))\n"
         "function check(s) note(tostring(scene == s) .. ' ' .. tolua.type(s)) end");
    manager_.CallFunction("check");
    EXPECT_EQ(Notes(), (Lines{"top nil", "true Test::Owner"}));
}

TEST_F(SceneScriptManagerTest, AFailingScriptIsLoggedAndTheOthersStillRun) {
    // Level 0 keeps Lua from putting the position before the message, so the log holds just
    // 'broken'. a.lua sorts first, so b.lua runs after the failure.
    Load("data\\scenes\\a.lua", "function update() error('broken', 0) end");
    Load("data\\scenes\\b.lua", "function update() note('b') end");
    manager_.CallFunction("update");
    EXPECT_EQ(Notes(), (Lines{"b"}));
    EXPECT_EQ(world_.Errors(), (Lines{"Lua script: Error in file \"data\\scenes\\a.lua\" broken"}));
    // A failed call must not leave its error message on the stack, or a function called every
    // frame would make it grow without end.
    for (const auto& [key, script] : manager_.GetScripts()) EXPECT_EQ(lua_gettop(script->GetState()), 0) << key;
}

TEST_F(SceneScriptManagerTest, AFatalErrorInABindingReachesTheCallerAndTheStateStaysSound) {
    Load("data\\scenes\\s.lua",
         "function update()\n"
         "  local ok, message = pcall(explode)\n"
         "  note(message)\n"
         "  note('after')\n"
         "end\n"
         "function other() note('other') end");
    try {
        manager_.CallFunction("update");
        FAIL() << "no fatal error";
    } catch (const CorvaneEngine::FatalError& error) {
        EXPECT_EQ(error.GetMessage(), u"engine gave up");
    }
    // The script caught the Lua error, but no engine call ran after the exception.
    EXPECT_EQ(Notes(), (Lines{}));
    lua_State* state = manager_.GetScripts().begin()->second->GetState();
    EXPECT_EQ(lua_gettop(state), 0);
    // The stopping of engine calls ends with the failed call: if it stayed in force, this note
    // would be lost like the two above.
    manager_.CallFunction("other");
    EXPECT_EQ(Notes(), (Lines{"other"}));
}

// A per-frame function that the limits end would take their time again at every frame.
TEST_F(SceneScriptManagerTest, AFunctionEndedByTheLimitsIsNotCalledAgainInTheScene) {
    const GameTools::ScriptLimits::Settings saved = GameTools::ScriptLimits::GetSettings();
    GameTools::ScriptLimits::Settings tiny;
    // The hoard passes the ceiling within its first few blocks, far inside the time limit
    // however busy the machine is: only the spin is ended for time.
    tiny.memoryCeiling = size_t{8} << 20;
    tiny.callTimeLimit = std::chrono::milliseconds(1000);
    GameTools::ScriptLimits::SetSettings(tiny);
    Load("data\\scenes\\spin.lua", "function update() note('spin') while true do end end");
    // Each pass keeps a string of a little over 3,000,000 bytes, so the third would take the table
    // past 8,388,608 bytes, the 8 MiB ceiling.
    Load("data\\scenes\\hoard.lua",
         "function update() note('hoard') local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 3e6) .. i end end");
    Load("data\\scenes\\broken.lua", "function update() note('broken') error('broken', 0) end");
    Load("data\\scenes\\steady.lua", "function update() note('steady') end");
    for (int frame = 0; frame < 3; ++frame) manager_.CallFunction("update");
    GameTools::ScriptLimits::SetSettings(saved);

    // The first frame runs all four in key order. hoard and spin were ended by the limits and drop
    // out, so the next two frames hold only broken, whose error is an ordinary one, and steady.
    EXPECT_EQ(Notes(), (Lines{"broken", "hoard", "spin", "steady", "broken", "steady", "broken", "steady"}));
    const std::string broken = "Lua script: Error in file \"data\\scenes\\broken.lua\"";
    const std::string hoard = "Lua script: Error in file \"data\\scenes\\hoard.lua\"";
    const std::string spin = "Lua script: Error in file \"data\\scenes\\spin.lua\"";
    // The failing function goes on being called; its repeated error is only counted.
    EXPECT_EQ(world_.Errors(), (Lines{broken + " broken", hoard + " not enough memory",
                                      hoard + " function \"update\" is not called again",
                                      spin + " script function \"update\" ran for more than 1000 ms and was ended",
                                      spin + " function \"update\" is not called again"}));
    // The scene still has the function.
    EXPECT_TRUE(manager_.IsFunctionExist("update"));
}

// A per-frame function failing at every frame would fill the log: its error is logged once
// and counted, and the count is logged when the error changes and when the scene ends. The
// function is called as before, so a script that fails now and then still works.
TEST_F(SceneScriptManagerTest, ARepeatedErrorIsLoggedOnceAndCountedUntilItChangesOrTheSceneEnds) {
    struct Case {
        const char* update;  // the body of update(); `calls` counts the calls
        int calls;
        Lines errors;  // once the scene has ended
    };
    const std::string file = "Lua script: Error in file \"data\\scenes\\s.lua\"";
    const std::string repeated = file + " function \"update\" repeated its last error ";
    // Equal errors in a row only add to a count. 1000 failures give one line and 999 repeats, and
    // failing at every second call gives 500 failures, so 499 repeats: the good calls between do
    // not reset it. In the third case 'first' comes back at call 5 and is logged anew, since only
    // the last error is compared.
    const Case cases[] = {
        {"error('broken', 0)", 1000, {file + " broken", repeated + "999 times"}},
        {"if calls % 2 == 0 then error('now and then', 0) end", 1000, {file + " now and then", repeated + "499 times"}},
        {"error(calls <= 3 and 'first' or calls == 4 and 'second' or 'first', 0)",
         5,
         {file + " first", repeated + "2 times", file + " second", file + " first"}},
        {"error(calls <= 2 and 'first' or 'second', 0)",
         4,
         {file + " first", repeated + "1 time", file + " second", repeated + "1 time"}},
        {"error({}, 0)", 3, {file + " (error object is a table value)", repeated + "2 times"}},
        {"", 1000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.update);
        world_.ClearLog();
        {
            // This manager lives in its own block because the count still open is logged when it
            // is destroyed; the log is complete only after the closing brace.
            SceneScriptManager scene(&owner_);
            world_.Write("data\\scenes\\s.lua",
                         std::string("calls = 0\nfunction update() calls = calls + 1 ") + c.update + " end");
            scene.LoadScript(&initialiser_, "data\\scenes\\s.lua", {});
            for (int call = 0; call < c.calls; ++call) scene.CallFunction("update");
            // The script's own counter shows that each call reached update, including those whose
            // error was not logged.
            EXPECT_EQ(LuaTest::Evaluate(scene.GetScripts().begin()->second->GetState(), "return calls"),
                      std::to_string(c.calls));
        }
        EXPECT_EQ(world_.Errors(), c.errors);
    }
}

TEST_F(SceneScriptManagerTest, ASceneWithoutScriptsCallsNothing) {
    EXPECT_FALSE(manager_.IsFunctionExist("update"));
    manager_.CallFunction("update");
    EXPECT_EQ(manager_.GetMemoryUsed(), 0u);
}

}  // namespace
}  // namespace SceneTools
