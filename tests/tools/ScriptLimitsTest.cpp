#include "tools/ScriptLimits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/tools/LuaTestWorld.h"
#include "tools/LuaBoundary.h"
#include "tools/LuaScript.h"
#include "tools/ScriptInitialiserBase.h"
#include "tools/ScriptStorage.h"

namespace GameTools {
namespace {

using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

const std::string kPark = "data\\scenes\\park\\park.lua";
const std::string kParkHeader = "Lua script: Error in file \"data\\scenes\\park\\park.lua\"";

bool exitRequested = false;
bool IsExitRequestedForTest() { return exitRequested; }

// Scripts run with limits small enough to reach quickly; the process-wide limits come back
// afterwards.
class ScriptLimitsTest : public ::testing::Test {
protected:
    ScriptLimitsTest() : saved_(ScriptLimits::GetSettings()) {
        ScriptLimits::Settings tiny;
        tiny.memoryCeiling = size_t{8} << 20;
        tiny.callTimeLimit = std::chrono::milliseconds(300);
        tiny.exitGrace = std::chrono::milliseconds(50);
        ScriptLimits::SetSettings(tiny);
        exitRequested = false;
        ScriptLimits::SetExitRequestPoll(IsExitRequestedForTest);
    }
    ~ScriptLimitsTest() override {
        ScriptLimits::SetSettings(saved_);
        ScriptLimits::SetExitRequestPoll(nullptr);
    }

    // For the cases where only another limit is to end a call.
    static void LiftTheTimeLimit() {
        ScriptLimits::Settings settings = ScriptLimits::GetSettings();
        settings.callTimeLimit = std::chrono::minutes(10);
        ScriptLimits::SetSettings(settings);
    }
    static void LiftTheMemoryCeiling() {
        ScriptLimits::Settings settings = ScriptLimits::GetSettings();
        settings.memoryCeiling = size_t{512} << 20;
        ScriptLimits::SetSettings(settings);
    }
    LuaScript& Load(const std::string& text, ScriptInitialiserBase* initialiser = nullptr) {
        world_.Write(kPark, text);
        script_ = std::make_unique<LuaScript>(kPark, Lines{}, initialiser);
        return *script_;
    }
    // Calls the global function as the engine does; its error, if any, goes to the log.
    bool Call(const char* name) {
        lua_State* state = script_->GetState();
        lua_getglobal(state, name);
        const bool called = LuaBoundary::Call(state, 0, 0) == 0;
        if (!called) {
            script_->ReportError();
            lua_pop(state, 1);
        }
        return called;
    }
    std::string Global(const char* name) {
        return LuaTest::Evaluate(script_->GetState(), std::string("return tostring(") + name + ")");
    }

    LuaTest::LuaTestWorld world_;
    std::unique_ptr<LuaScript> script_;

private:
    ScriptLimits::Settings saved_;
};

TEST_F(ScriptLimitsTest, MemoryBeyondTheCeilingIsAScriptErrorAndTheStateGoesOn) {
    LiftTheTimeLimit();
    Load(
        "function hoard() hoard_table = {} for i = 1, 1e9 do hoard_table[i] = string.rep('x', 100000) .. i end end\n"
        "function one_block() return string.rep('x', 1e9) end\n"
        "function modest() local t = {} for i = 1, 1000 do t[i] = string.rep('y', 1000) .. i end size = #t end\n"
        "hoard()\n"
        "loaded = true");
    // At the top level of the file too: the file's error is logged and loading ends well.
    EXPECT_EQ(world_.Errors(), (Lines{kParkHeader + " not enough memory"}));
    EXPECT_EQ(Global("loaded"), "nil");
    ASSERT_TRUE(script_->HasFunction("modest"));

    world_.ClearLog();
    EXPECT_FALSE(Call("hoard"));
    EXPECT_FALSE(Call("one_block"));
    EXPECT_EQ(world_.Errors(), (Lines{kParkHeader + " not enough memory", kParkHeader + " not enough memory"}));

    // What the runaway held is released, and a script within the ceiling runs as before.
    LuaTest::Evaluate(script_->GetState(), "hoard_table = nil collectgarbage()");
    world_.ClearLog();
    EXPECT_TRUE(Call("modest"));
    EXPECT_EQ(Global("size"), "1000");
    EXPECT_TRUE(world_.Errors().empty());
    EXPECT_LT(lua_gc(script_->GetState(), LUA_GCCOUNT, 0), 8 * 1024);
}

TEST_F(ScriptLimitsTest, ACallRunningPastTheTimeLimitIsEndedWithAnErrorNamingIt) {
    Load(
        "function spin() while true do end end\n"
        "function stubborn() while true do pcall(spin) end end\n"
        "function in_coroutine() while true do coroutine.resume(coroutine.create(spin)) end end\n"
        "function quick() local s = 0 for i = 1, 10000 do s = s + i end total = s end\n"
        "local function unnamed() while true do end end\n"
        "function call_unnamed() unnamed() end\n");
    struct Case {
        const char* function;
        std::string logged;
    };
    const Case cases[] = {
        {"spin", " script function \"spin\" ran for more than 300 ms and was ended"},
        // Catching the error does not keep a call going.
        {"stubborn", " script function \"stubborn\" ran for more than 300 ms and was ended"},
        {"in_coroutine", " script function \"in_coroutine\" ran for more than 300 ms and was ended"},
        // The function the engine called is named, not the one running at the end.
        {"call_unnamed", " script function \"call_unnamed\" ran for more than 300 ms and was ended"},
    };
    for (const Case& c : cases) {
        world_.ClearLog();
        EXPECT_FALSE(Call(c.function)) << c.function;
        EXPECT_EQ(world_.Errors(), (Lines{kParkHeader + c.logged})) << c.function;
        // The next call runs whole.
        world_.ClearLog();
        EXPECT_TRUE(Call("quick")) << c.function;
        EXPECT_EQ(Global("total"), "50005000");
        EXPECT_TRUE(world_.Errors().empty());
    }
}

TEST_F(ScriptLimitsTest, AMainChunkThatNeverEndsIsEndedAndTheStateIsKept) {
    Load("function later() reached = true end\nwhile true do end");
    EXPECT_EQ(world_.Errors(), (Lines{kParkHeader + " script main chunk ran for more than 300 ms and was ended"}));
    EXPECT_TRUE(script_->HasFunction("later"));
    EXPECT_TRUE(Call("later"));
    EXPECT_EQ(Global("reached"), "true");
}

TEST_F(ScriptLimitsTest, AnExitRequestEndsALongCallSoonAndLeavesShortOnesWhole) {
    LiftTheTimeLimit();
    Load(
        "function spin() while true do end end\n"
        "function quick() local s = 0 for i = 1, 10000 do s = s + i end total = s end\n");
    exitRequested = true;
    EXPECT_TRUE(Call("quick"));
    EXPECT_EQ(Global("total"), "50005000");
    EXPECT_TRUE(world_.Errors().empty());

    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(Call("spin"));
    EXPECT_LT(Clock::now() - start, std::chrono::minutes(1));
    EXPECT_EQ(world_.Errors(), (Lines{kParkHeader + " script function \"spin\" was ended: the program is exiting"}));
}

// A message handler runs inside the error it handles, where Lua looks at no limit; while a
// call is being ended the script's handler is not run at all.
TEST_F(ScriptLimitsTest, NoMessageHandlerKeepsAnEndedCallGoing) {
    Load(
        "local function spin() while true do end end\n"
        "local function loop_handler(e) while true do end end\n"
        "function looping_handler() xpcall(spin, loop_handler) end\n"
        "function handler_loops_on_an_ordinary_error() xpcall(function() error('ordinary') end, loop_handler) end\n"
        "function second_call_loops()\n"
        "  local calls = 0\n"
        "  local function handler(e) calls = calls + 1 if calls == 2 then while true do end end return e end\n"
        "  xpcall(function() error('ordinary') end, handler)\n"
        "  handled = calls\n"
        "  xpcall(spin, handler)\n"
        "end\n"
        "function quick() total = select(2, xpcall(function() error('boom', 0) end, function(e) return 'handled ' .. e "
        "end)) end\n");
    for (const char* function : {"looping_handler", "handler_loops_on_an_ordinary_error", "second_call_loops"}) {
        world_.ClearLog();
        EXPECT_FALSE(Call(function)) << function;
        EXPECT_EQ(world_.Errors(),
                  (Lines{kParkHeader + " script function \"" + function + "\" ran for more than 300 ms and was ended"}))
            << function;
        // A handler still handles the errors of the next call.
        world_.ClearLog();
        EXPECT_TRUE(Call("quick")) << function;
        EXPECT_EQ(Global("total"), "handled boom");
        EXPECT_TRUE(world_.Errors().empty());
    }
    EXPECT_EQ(Global("handled"), "1");
}

// A finaliser runs with Lua's hooks off, out of reach of every limit: scripts have no
// newproxy to make one with.
TEST_F(ScriptLimitsTest, AScriptCannotMakeAFinaliserWithNewproxy) {
    Load(
        "local proxy = newproxy(true)\n"
        "getmetatable(proxy).__gc = function() while true do end end\n"
        "proxy = nil\n"
        "collectgarbage()\n");
    EXPECT_EQ(world_.Errors(),
              (Lines{kParkHeader + " [string \"data\\scenes\\park\\park.lua\"]:1: attempt to call global 'newproxy' "
                                   "(a nil value)"}));
    script_.reset();
}

// Nor can a script put its own finaliser in the table of an engine class: the collector
// would run it for every object of that class, and closing the state for the last ones.
TEST_F(ScriptLimitsTest, AScriptCannotGiveAnEngineClassAFinaliser) {
    struct Case {
        const char* attempt;
        bool refused;
    };
    const Case cases[] = {
        {"GameTools.ScriptStorage.__gc = spin", true},
        {"getmetatable(_storage).__gc = spin", true},
        {"GameTools.ScriptStorage['.collector'] = spin", true},
        // A raw write lands in the script's view of the table only.
        {"rawset(GameTools.ScriptStorage, '__gc', spin) rawset(getmetatable(_storage), '.collector', spin)", false},
    };
    for (const Case& c : cases) {
        ScriptStorage storage;
        ScriptInitialiserBase initialiser;
        initialiser.AddVariable("GameTools::ScriptStorage", nullptr, "_storage", &storage);
        world_.ClearLog();
        Load(std::string("function spin() while true do end end\n"
                         "function attempt() ") +
                 c.attempt +
                 " end\n"
                 "function collect() _storage.t = {} local handle = _storage.t handle = nil collectgarbage() end\n",
             &initialiser);
        EXPECT_EQ(Call("attempt"), !c.refused) << c.attempt;
        EXPECT_TRUE(Call("collect")) << c.attempt;
        EXPECT_EQ(Global("type(_storage.t)"), "userdata") << c.attempt;
        // The script's view of the class still names it.
        EXPECT_EQ(Global("tolua.type(GameTools.ScriptStorage)"), "class GameTools::ScriptStorage") << c.attempt;
        script_.reset();
        const Lines refusal{kParkHeader +
                            " [string \"data\\scenes\\park\\park.lua\"]:2: an engine class's table "
                            "cannot be changed"};
        EXPECT_EQ(world_.Errors(), c.refused ? refusal : Lines{}) << c.attempt;
    }
}

// Between two looks at the clock from the instructions a library call may run long; the
// allocations look at it too.
TEST_F(ScriptLimitsTest, ALoopOfHeavyLibraryCallsIsEndedByTheLimits) {
    LiftTheMemoryCeiling();
    Load(
        "function sixty_four_megabytes() while true do local s = string.rep('x', 64 * 1048576) end end\n"
        "function quick() local s = 0 for i = 1, 10000 do s = s + i end total = s end\n");
    EXPECT_FALSE(Call("sixty_four_megabytes"));
    EXPECT_EQ(
        world_.Errors(),
        (Lines{kParkHeader + " script function \"sixty_four_megabytes\" ran for more than 300 ms and was ended"}));
    world_.ClearLog();
    EXPECT_TRUE(Call("quick"));
    EXPECT_EQ(Global("total"), "50005000");

    LiftTheTimeLimit();
    Load(
        "rounds = 0\n"
        "function one_megabyte() while true do local s = string.rep('x', 1048576) rounds = rounds + 1 end end\n");
    world_.ClearLog();
    exitRequested = true;
    EXPECT_FALSE(Call("one_megabyte"));
    EXPECT_EQ(world_.Errors(),
              (Lines{kParkHeader + " script function \"one_megabyte\" was ended: the program is exiting"}));
    // Well before the instructions alone would have looked at the clock (every 10,000, over
    // a thousand rounds).
    EXPECT_LT(std::stoi(Global("rounds")), 1000);
}

}  // namespace
}  // namespace GameTools
