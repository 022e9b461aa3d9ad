/*
 * Checks how ScriptInitialiserBase hands C++ objects to Lua scripts. The first test compares the
 * text of the generated init function, and the second runs a script that calls a method on one
 * object and stores a value in another. Lamp is a minimal type bound through tolua++ for this
 * purpose.
 */
#include "tools/ScriptInitialiserBase.h"

#include <gtest/gtest.h>

#include <tolua++.h>

#include "tests/tools/LuaTestWorld.h"
#include "tools/LuaScript.h"
#include "tools/ScriptStorage.h"

namespace GameTools {
namespace {

using LuaTest::Evaluate;

struct Lamp {
    int power = 7;
};

// Argument 1 is the object before the colon in lamp:power(). The cast is unchecked, so it must be
// a Lamp.
int LampPower(lua_State* state) {
    lua_pushnumber(state, static_cast<Lamp*>(tolua_tousertype(state, 1, nullptr))->power);
    return 1;
}

// The type name must be the one passed to AddVariable, and each beginmodule needs its endmodule.
void RegisterLamp(lua_State* state) {
    tolua_open(state);
    tolua_usertype(state, "Test::Lamp");
    tolua_module(state, nullptr, 0);
    tolua_beginmodule(state, nullptr);
    tolua_cclass(state, "Lamp", "Test::Lamp", "", nullptr);
    tolua_beginmodule(state, "Lamp");
    tolua_function(state, "power", LampPower);
    tolua_endmodule(state);
    tolua_endmodule(state);
}

TEST(ScriptInitialiserBaseTest, TheInitFunctionAssignsEveryVariableWithAnObject) {
    ScriptInitialiserBase initialiser;
    int count = -1;
    EXPECT_EQ(initialiser.BuildInitVarsFunction(count), "function _xxx_init_vars_xxx_()\nend\n");
    EXPECT_EQ(count, 0);

    ScriptStorage storage;
    Lamp lamp;
    initialiser.AddVariable("GameTools::ScriptStorage", nullptr, "_storage", &storage);
    // Without a name and an object this entry only registers the type, so it adds no parameter and
    // the count stays 2.
    initialiser.AddVariable("Test::Lamp", RegisterLamp, nullptr, nullptr);
    initialiser.AddVariable("Test::Lamp", nullptr, "lamp", &lamp);
    // Each parameter is the variable's name with an underscore in front, so "_storage" becomes
    // "__storage".
    EXPECT_EQ(initialiser.BuildInitVarsFunction(count),
              "function _xxx_init_vars_xxx_(__storage, _lamp)\n\t_storage = __storage\n\tlamp = _lamp\nend\n");
    EXPECT_EQ(count, 2);
}

TEST(ScriptInitialiserBaseTest, ScriptsReachTheObjectsAsTheirTypes) {
    LuaTest::LuaTestWorld world;
    world.Write("data\\scenes\\s.lua", "power = lamp:power()\n_storage.seen = true");
    ScriptStorage storage;
    Lamp lamp;
    ScriptInitialiserBase initialiser;
    initialiser.AddVariable("GameTools::ScriptStorage", nullptr, "_storage", &storage);
    initialiser.AddVariable("Test::Lamp", RegisterLamp, nullptr, nullptr);
    initialiser.AddVariable("Test::Lamp", nullptr, "lamp", &lamp);
    // The constructor already runs the script, so the variables must be added first.
    LuaScript script("data\\scenes\\s.lua", {}, &initialiser);

    lua_State* state = script.GetState();
    EXPECT_EQ(Evaluate(state, "return tolua.type(_storage) .. ' ' .. tolua.type(lamp)"),
              "GameTools::ScriptStorage Test::Lamp");
    // These tolua functions are absent from the script's state, while tolua.type still works.
    EXPECT_EQ(Evaluate(state,
                       "return type(tolua.takeownership) .. type(tolua.releaseownership) .. type(tolua.cast) .. "
                       "type(tolua.setpeer)"),
              "nilnilnilnil");
    EXPECT_EQ(Evaluate(state, "return power"), "7");
    ASSERT_NE(storage.Find("seen"), nullptr);
    EXPECT_TRUE(std::get<bool>(*storage.Find("seen")));
    EXPECT_TRUE(script.HasFunction("_xxx_init_vars_xxx_"));
    EXPECT_TRUE(world.Errors().empty());
}

}  // namespace
}  // namespace GameTools
